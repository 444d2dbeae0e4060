/* Finds the exports with GetProcAddress and the header's pointer types, in C. */
#include "export_probe.h"

/* A missing export leaves its member null and the search goes on, so one call counts them all. */
int TavroFindExports(HMODULE module, TavroExports* exports, const char** missing) {
    int absent = 0;
    *missing = 0;
/* The cast through void (*)(void) keeps compilers from warning about mismatched function types. */
#define TAVRO_E2E_FIND(name)                                                         \
    exports->name = (TAVRO_PFN_##name)(void (*)(void))GetProcAddress(module, #name); \
    if (!exports->name) {                                                            \
        if (!absent)                                                                 \
            *missing = #name;                                                        \
        ++absent;                                                                    \
    }
    /* Expands in list order: with DxGLoad and DxBoxMes absent, *missing is "DxGLoad" and the
       result 2. */
    TAVRO_E2E_EXPORTS(TAVRO_E2E_FIND)
#undef TAVRO_E2E_FIND
    return absent;
}
