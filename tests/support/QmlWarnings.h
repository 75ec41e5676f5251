#pragma once

// View tests fail on any warning: this message handler keeps warnings (and worse) for the test to
// check and lets other messages through to standard error.

#include <QStringList>
#include <QtGlobal>

#include <cstdio>

namespace velto::test {

inline QStringList& warnings()
{
    static QStringList list;
    return list;
}

inline void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        warnings() << message;
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace velto::test
