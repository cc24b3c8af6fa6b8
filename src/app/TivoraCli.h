#pragma once

#include <QStringList>
#include <QTextStream>

/// The command-line front end: `tivora [--data-dir DIR] COMMAND …`. It runs the same services as the window,
/// so every list edit and conversion follows the same rules. Exit status 0 on success, 2 for a bad argument
/// (nothing is written then).
class TivoraCli
{
public:
    TivoraCli(QTextStream &out, QTextStream &err);

    /// `arguments` without the program name.
    int run(QStringList arguments);

    static constexpr int kUsageError = 2;

private:
    int fail(const QString &message);
    /// `eval [--degrees] [--calculator] [--high-precision] EXPRESSION`: the value ("%.17g") or "error CODE: MESSAGE"
    /// and status 1.
    int eval(const QStringList &arguments);
    int calc(QStringList arguments);

    QTextStream &m_out;
    QTextStream &m_err;
};
