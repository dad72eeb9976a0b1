// The benchmark's peer: libass renders every event of an ASS script once,
// at the middle of the event, on a frame of the given size, with fonts from
// fontconfig. It prints the events and the seconds the rendering took, and
// a checksum of the bitmaps so that no work can be skipped.
//
//   libass_peer SCRIPT.ass [WIDTH HEIGHT]

#include <ass/ass.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Quiet(int, const char*, va_list, void*) {}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: libass_peer SCRIPT.ass [WIDTH HEIGHT]\n");
        return 1;
    }
    const int width = argc == 4 ? std::atoi(argv[2]) : 1920;
    const int height = argc == 4 ? std::atoi(argv[3]) : 1080;
    const auto begin = std::chrono::steady_clock::now();
    ASS_Library* library = ass_library_init();
    ass_set_message_cb(library, Quiet, nullptr);
    ASS_Renderer* renderer = ass_renderer_init(library);
    ass_set_frame_size(renderer, width, height);
    ass_set_storage_size(renderer, width, height);
    ass_set_fonts(renderer, nullptr, "sans-serif", ASS_FONTPROVIDER_FONTCONFIG, nullptr, 1);
    ASS_Track* track = ass_read_file(library, argv[1], nullptr);
    if (!track) {
        std::fprintf(stderr, "libass_peer: cannot read %s\n", argv[1]);
        return 1;
    }
    const auto ready = std::chrono::steady_clock::now();
    std::uint64_t checksum = 0;
    for (int i = 0; i < track->n_events; ++i) {
        const ASS_Event& event = track->events[i];
        int changed = 0;
        for (const ASS_Image* image =
                 ass_render_frame(renderer, track, event.Start + event.Duration / 2, &changed);
             image; image = image->next) {
            for (int y = 0; y < image->h; y += 7)
                for (int x = 0; x < image->w; x += 7)
                    checksum += image->bitmap[y * image->stride + x];
        }
    }
    const auto end = std::chrono::steady_clock::now();
    const double render = std::chrono::duration<double>(end - ready).count();
    const double setup = std::chrono::duration<double>(ready - begin).count();
    std::printf("libass: %d events rendered in %.3f s (setup %.3f s), checksum %llu\n",
                track->n_events, render, setup, static_cast<unsigned long long>(checksum));
    ass_free_track(track);
    ass_renderer_done(renderer);
    ass_library_done(library);
    return 0;
}
