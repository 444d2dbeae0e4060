/* Links against one of the packaged import libraries (scripts/test-package.sh builds it twice,
 * with tavro.lib and with libtavro.a) and calls through it: "1 0" shows that the decorated or
 * plain names the import library gives reach the DLL's exports. */
#include <stdio.h>

#include "tavro.h"

int main(void) {
    RECT a = {0, 0, 10, 10}, b = {9, 9, 20, 20}, c = {10, 10, 20, 20};
    printf("%d %d\n", Rect_IsCross(&a, &b) != 0, Rect_IsCross(&a, &c) != 0);
    return 0;
}
