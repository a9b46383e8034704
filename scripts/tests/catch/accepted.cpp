// Catch bodies the check must let through.
void a()
{
    try {
        f();
    } catch (const std::exception& e) {
        Log(e.what());
    }
}
bool b()
{
    try {
        return f();
    } catch (...) {
        return false;
    }
}
void c()
{
    try {
        f();
    } catch (...) {
        // an unreadable file is read again from the server below
    }
}
void d()
{
    const char* texto = "try { f(); } catch (...) {}";
    const char* bruto = R"x(catch (...) {
    })x";
    char aspa = '"';
    int mil = 1'000;
    // catch (...) {}
    /* catch (...) { } */
}
void e()
{
    try {
        f();
    } catch (const std::exception& e) {
        if (e.what()[0]) { g(); }
    }
}
void f()
{
    try {
        f();
    } catch (const std::exception& e) {
        (void)e;
        Log("the cache is rebuilt on the next read");
    }
}
#define REPORTING(x) \
    try {            \
        x;           \
    } catch (const std::exception& e) { \
        Log(e.what()); \
    }
