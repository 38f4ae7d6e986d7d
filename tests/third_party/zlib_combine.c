/* Calls the CRC-32 combine functions of the zlib it is compiled with, the
 * browser build's patched copy: a negative length must give 0 and return,
 * and a real combination must still be right. */
#include <stdio.h>
#include <string.h>
#include <zlib.h>

static unsigned long crc_of(const char* text) {
    return crc32(0, (const Bytef*)text, (uInt)strlen(text));
}

int main(void) {
    struct {
        const char* call;
        unsigned long got;
    } negative[] = {
        {"crc32_combine_gen64(-1)", crc32_combine_gen64(-1)},
        {"crc32_combine_gen(-1)", crc32_combine_gen(-1)},
        {"crc32_combine64(ab, cd, -1)", crc32_combine64(crc_of("ab"), crc_of("cd"), -1)},
        {"crc32_combine(ab, cd, INT_MIN)",
         crc32_combine(crc_of("ab"), crc_of("cd"), -2147483647 - 1)},
    };
    int failed = 0;
    for (size_t i = 0; i < sizeof negative / sizeof negative[0]; i++) {
        if (negative[i].got != 0) {
            printf("%s gave %lu, not 0\n", negative[i].call, negative[i].got);
            failed = 1;
        }
    }
    unsigned long joined = crc32_combine64(crc_of("abc"), crc_of("defgh"), 5);
    unsigned long by_op = crc32_combine_op(crc_of("abc"), crc_of("defgh"), crc32_combine_gen64(5));
    if (joined != crc_of("abcdefgh") || by_op != joined) {
        printf("combining abc and defgh gave %lu and %lu, not %lu\n", joined, by_op,
               crc_of("abcdefgh"));
        failed = 1;
    }
    return failed;
}
