// The localisation table reader on arbitrary bytes: it must end, never crash, and every entry it keeps
// must read back the same after being written out again.

#include "QXStringsFile.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        return true;
    }();
    (void)quiet;

    const auto table = QXStringsFile::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry) {
        const QByteArray line
            = (QXStringsFile::quote(entry.key()) + QStringLiteral(" = ") + QXStringsFile::quote(entry.value()) + u';')
                  .toUtf8();
        const auto again = QXStringsFile::parse(line);
        if (again.size() != 1 || again.value(entry.key()) != entry.value())
            abort();
    }
    return 0;
}
