// Default AddressSanitizer options of every test binary (the environment's
// ASAN_OPTIONS still add to them). LeakSanitizer's stop-the-world scan at exit
// can fault on the dynamic TLS blocks of Mesa's driver threads when the
// runtime tracks them (seen under ctest, depending on the binary's layout);
// without that tracking the scan is stable and still finds leaks.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
