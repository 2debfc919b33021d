// Writes a generated profile page of about SIZE bytes to FILE, for the whole-process rows that
// read a saved page: the same page the parse benchmark reads in-process.
//
//   bench_write_page SIZE FILE
#include <cstdio>
#include <cstdlib>

#include "page_generator.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: bench_write_page SIZE FILE\n", stderr);
        return 2;
    }
    const QByteArray page = GeneratedProfilePage(std::atoll(argv[1]));
    std::FILE* file = std::fopen(argv[2], "wb");
    if (!file) return 1;
    const bool written = std::fwrite(page.constData(), 1, static_cast<size_t>(page.size()), file) ==
                         static_cast<size_t>(page.size());
    return std::fclose(file) == 0 && written ? 0 : 1;
}
