#pragma once

#include <QByteArrayView>
#include <algorithm>

// Numbers in an answer or an address are plain ASCII digits: Qt's conversions would also take
// a sign, a blank or a "0x" that no status, length or port may carry.
inline bool allDigits(QByteArrayView text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
