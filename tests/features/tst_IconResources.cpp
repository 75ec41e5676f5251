/*
 * Walks the symbols that Icons lists, requiring each one's file to exist and to decode at 17 by 17
 * pixels, and names the failing symbol.
 */
#include "support/TestEnv.h"

#include "core/theme/Icons.h"

#include <QFile>
#include <QImageReader>

using namespace velto;

class tst_IconResources : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everySymbolIsCompiledIn()
    {
        for (const QString& symbol : Icons::symbols()) {
            QVERIFY2(QFile::exists(Icons::path(symbol)), qPrintable(symbol));
            QImageReader reader(Icons::path(symbol));
            reader.setScaledSize(QSize(17, 17));
            QVERIFY2(!reader.read().isNull(), qPrintable(symbol));
        }
        // An unknown symbol still gets a path that exists.
        QVERIFY(QFile::exists(Icons::path(QStringLiteral("no such symbol"))));
    }
};

VELTO_TEST_MAIN(tst_IconResources)
#include "tst_IconResources.moc"
