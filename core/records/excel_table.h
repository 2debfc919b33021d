#pragma once

#include <string>
#include <string_view>

#include "core/cli/system.h"

// --excel: the CSV table in the one form that Excel opens right on a double click in every
// locale, text in UTF-16 LE after its byte-order mark with the cells split at tabs. A CSV is
// read in the ANSI code page unless it starts with UTF-8's byte-order mark, and split at the
// locale's list separator (";" in Russian and German locales, "," in English ones), so no
// choice of separator suits every reader; a UTF-16 file with its mark is read as Unicode
// text, split at tabs, whatever the locale. The cells are the CSV's, the apostrophe before a
// formula's first character included; one that holds a tab, a quote or a line break is quoted
// as RFC 4180 quotes. Rows end with CR LF.
class ExcelTable : public Console {
public:
    explicit ExcelTable(Console& out) : out_(out) {}

    // `csv`: whole rows of the CSV table.
    void Out(std::string_view csv) override;
    void Err(std::string_view bytes) override { out_.Err(bytes); }
    bool ErrIsTerminal() override { return out_.ErrIsTerminal(); }
    int ErrWidth() override { return out_.ErrWidth(); }
    bool OutIsTerminal() override { return out_.OutIsTerminal(); }

private:
    Console& out_;
    bool started_ = false;
};

// Rows of RFC 4180 CSV as Excel's tab-separated text, still UTF-8.
std::string TabSeparated(std::string_view csv);
