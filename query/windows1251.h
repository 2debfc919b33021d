#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// The ladder site speaks Windows-1251; every byte of it has a character and back.
QString DecodeWindows1251(QByteArrayView bytes);

// Empty when the text holds a character that Windows-1251 cannot carry.
std::optional<QByteArray> EncodeWindows1251(const QString& text);
