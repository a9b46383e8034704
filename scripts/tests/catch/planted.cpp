// Catch bodies the check must refuse; the line of each is in catch_check_test.
void a()
{
    try {
        f();
    } catch (...) {
    }
}
void b()
{
    try { f(); } catch (const std::exception&) {}
}
void c()
{
    try {
        f();
    } catch (const std::exception& e) {
        // ignore
    }
}
void d()
{
    try {
        f();
    } catch (std::runtime_error&) { /* TODO */ }
}
void e()
{
    try {
        f();
    } catch (
        const std::exception&) {
        // {nothing}
    }
}
void f()
{
    try {
        f();
    } catch (...) { /* ok ok ok ok */ }
}
void g()
{
    try {
        f();
    } catch (...) { ; }
}
void h()
{
    try {
        f();
    } catch (const std::exception& e) { (void)e; }
}
#define QUIETLY(x) \
    try {          \
        x;         \
    } catch (...) { \
    }
