// The sanitizers' options, built into every test program of a sanitizer
// build, so that a test runs the same under CTest and by hand: the leaks
// that libraries keep until the process ends are suppressed by the one
// suppressions file under tests/.

extern "C" {

const char* __lsan_default_options()
{
    return "suppressions=" TANDEO_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

const char* __asan_default_options()
{
    return "detect_leaks=1:abort_on_error=0";
}

const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

const char* __tsan_default_options()
{
    return "suppressions=" TANDEO_TSAN_SUPPRESSIONS ":halt_on_error=1:second_deadlock_stack=1";
}
}
