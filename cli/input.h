#pragma once

#include <QByteArray>
#include <QString>

// The whole of a file, or of standard input for "-". Throws Exception when it cannot be read,
// and EAbort when Ctrl+C ends the wait for standard input.
QByteArray ReadInput(const QString& path);
