// The library's version, for a host that loads the DLL at run time and checks what it got.
#include "include/tavro.h"

extern "C" {

int TAVRO_API DxGetVersion(void) {
    return TAVRO_VERSION;
}

}  // extern "C"
