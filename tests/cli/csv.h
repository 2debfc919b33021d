#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <optional>

// Reads CSV back by RFC 4180 alone (rows end in CR LF, quotes doubled inside quoted cells, a
// quote only at a cell's start); none when the text breaks one of those rules.
std::optional<QList<QStringList>> ParseCsv(const QByteArray& text);
