/*
 * Wraps the page_text builders for Qt tests, with the same defaults. Each wrapper turns its
 * QByteArray arguments into string_views over their bytes, calls the std::string builder and
 * copies the result back into a QByteArray.
 */
#pragma once

#include <QByteArray>
#include <initializer_list>
#include <string_view>

#include "support/profile_page_text.h"

// The pages of profile_page_text.h as QByteArray, for tests of the window and its servers.
namespace fixture {

inline QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }
// The view borrows the array's bytes and is valid only while `bytes` lives; each argument here
// outlives the builder call that reads it.
inline std::string_view View(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

inline QByteArray ProfileLine(const QByteArray& name = "Vasya", const QByteArray& uid = "807",
                              const QByteArray& level = "12", const QByteArray& exp = "34567",
                              const QByteArray& rank = "89", const QByteArray& country = "RU") {
    return Bytes(page_text::ProfileLine(View(name), View(uid), View(level), View(exp), View(rank),
                                        View(country)));
}

inline QByteArray StatsLine(const QByteArray& wins = "61", const QByteArray& losses = "39",
                            const QByteArray& pct = "61%") {
    return Bytes(page_text::StatsLine(View(wins), View(losses), View(pct)));
}

inline QByteArray Page(std::initializer_list<QByteArray> lines) {
    QByteArray page;
    // Every line, the last one too, ends in CR LF, as in page_text::Page.
    for (const QByteArray& line : lines) page += line + "\r\n";
    return page;
}

inline QByteArray HttpAnswer(const QByteArray& body, const QByteArray& status = "200 OK") {
    return Bytes(page_text::HttpAnswer(View(body), View(status)));
}

}  // namespace fixture
