// Writes a generated profile page of about SIZE bytes to FILE, for the whole-process rows that
// read a saved page: the same page the parse benchmark reads in-process.
//
//   bench_write_page SIZE FILE
#include <cstdio>
#include <cstdlib>
#include <string>

#include "page_generator.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: bench_write_page SIZE FILE\n", stderr);
        return 2;
    }
    const std::string page = GeneratedProfilePage(std::strtoull(argv[1], nullptr, 10));
    std::FILE* file = std::fopen(argv[2], "wb");
    if (!file) return 1;
    const bool written = std::fwrite(page.data(), 1, page.size(), file) == page.size();
    return std::fclose(file) == 0 && written ? 0 : 1;
}
