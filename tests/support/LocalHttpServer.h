/*
 * One worker thread accepts loopback connections one at a time. For each, it reads up to the end
 * of the request headers, takes the path from the request line and answers from the table.
 * Connections mapped to status 0 are kept open until the server is destroyed. The constructor
 * binds a port the system picks before starting the worker, and the destructor stops and joins the
 * worker before closing the listener.
 */
#pragma once
// A minimal HTTP/1.0 server on 127.0.0.1 for download tests, answering from
// a table of paths; it never talks to any other address.

#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tandeo {

// Paths map to a status and a body; a path mapped to status 0 is accepted
// and never answered. Unknown paths get 404.
class CLocalHttpServer {
public:
    explicit CLocalHttpServer(std::map<std::string, std::pair<int, std::string>> answers)
        : Answers(std::move(answers))
    {
        Listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // Port 0 in the zeroed address lets the system pick a free port, which getsockname reads
        // back. If any step fails, Port stays 0.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(Listener, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            listen(Listener, 8) == 0 &&
            getsockname(Listener, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            Port = ntohs(address.sin_port);
        // The worker starts last, so Listener and Port are already set when it runs.
        Worker = std::thread([this] { Serve(); });
    }
    ~CLocalHttpServer()
    {
        Stop = true;
        Worker.join();
        close(Listener);
    }
    QString Url(const QString& target) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(Port).arg(target);
    }

private:
    void Serve()
    {
        std::vector<int> silent;
        while (!Stop) {
            pollfd wait{Listener, POLLIN, 0};
            // The 20 ms poll timeout lets the loop notice Stop soon after the destructor sets it.
            if (poll(&wait, 1, 20) <= 0)
                continue;
            const int client = accept(Listener, nullptr, nullptr);
            if (client < 0)
                continue;
            std::string request;
            char buffer[1024];
            while (request.find("\r\n\r\n") == std::string::npos) {
                pollfd in{client, POLLIN, 0};
                const ssize_t got =
                    poll(&in, 1, 2000) > 0 ? recv(client, buffer, sizeof buffer, 0) : 0;
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(got));
            }
            // The path is the text between the first two spaces, cut at '?': "GET /a?b=1 HTTP/1.0"
            // gives /a.
            const std::size_t start = request.find(' ') + 1;
            std::string path = request.substr(start, request.find(' ', start) - start);
            path = path.substr(0, path.find('?'));
            const auto found = Answers.find(path);
            const auto [status, body] =
                found != Answers.end() ? found->second : std::pair<int, std::string>(404, "gone");
            if (status == 0) {
                // A silent client stays open, so the peer waits for a reply that never comes until
                // Serve returns and closes it.
                silent.push_back(client);
                continue;
            }
            const std::string reply = "HTTP/1.0 " + std::to_string(status) +
                                      " X\r\nContent-Length: " + std::to_string(body.size()) +
                                      "\r\nConnection: close\r\n\r\n" + body;
            for (std::size_t sent = 0; sent < reply.size();) {
                const ssize_t n =
                    send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;  // the client stopped reading at its limit
                sent += static_cast<std::size_t>(n);
            }
            close(client);
        }
        for (int client : silent)
            close(client);
    }

    std::map<std::string, std::pair<int, std::string>> Answers;
    int Listener = -1;
    int Port = 0;
    std::atomic<bool> Stop{false};
    std::thread Worker;
};

}  // namespace tandeo
