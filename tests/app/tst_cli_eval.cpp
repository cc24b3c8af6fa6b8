/*
 * Runs the `eval` subcommand of TivoraCli with two QTextStreams that write into strings, then
 * checks the exit status and the printed text. eval_data pairs each expression and its options
 * (--calculator, --degrees, --high-precision) with an expected status and output line. eval
 * prepends "eval" to each row's arguments. usage covers the call with no expression. Evaluation
 * errors come back as status 1 with an "error N: …" line on the output stream, and nothing is
 * written to the error stream.
 */
#include "TivoraCli.h"

#include <QTest>

// `tivora eval`: the engine from the command line. It opens no database, so no data directory is needed.
class CliEvalTest : public QObject
{
    Q_OBJECT

private slots:
    void eval_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output");
        QTest::newRow("value") << QStringList {"1+2*3"} << 0 << "7\n";
        // Plain evaluation prints 17 significant digits, so 1/3 shows the double's full value
        // rather than a rounded 0.333333.
        QTest::newRow("full digits") << QStringList {"1/3"} << 0 << "0.33333333333333331\n";
        // Without --calculator, ** groups from the left: (2**3)**2 = 8**2 = 64. The calculator row
        // below groups from the right: 2**(3**2) = 2**9 = 512.
        QTest::newRow("power groups left") << QStringList {"2**3**2"} << 0 << "64\n";
        QTest::newRow("modulo") << QStringList {"7%4"} << 0 << "3\n";
        QTest::newRow("calculator power") << QStringList {"--calculator", "2**3**2"} << 0 << "512\n";
        // A trailing percent is taken of the left operand: 10% of 50 is 5, so the result is 55.
        QTest::newRow("calculator percent") << QStringList {"--calculator", "50+10%"} << 0 << "55\n";
        // Under --calculator the unknown call does not fail: 43 - 1 means foo(3) contributes 42.
        // Without the option, the "unknown function" row gets error 15.
        QTest::newRow("calculator unknown function") << QStringList {"--calculator", "foo(3)+1"} << 0 << "43\n";
        QTest::newRow("degrees") << QStringList {"--degrees", "cos(180)"} << 0 << "-1\n";
        QTest::newRow("high precision") << QStringList {"--high-precision", "sqrt(2)"} << 0
                                        << "1.4142135623730950488016887242096980786\n";
        // In high precision 0.1+0.2 is exactly 0.3. In double precision the same sum would print
        // 17 digits off from 0.3.
        QTest::newRow("high precision sum") << QStringList {"--high-precision", "0.1+0.2"} << 0 << "0.3\n";
        QTest::newRow("high precision double result") << QStringList {"--high-precision", "ln(1)"} << 0 << "0\n";
        // Division by zero is not an error: inf, -inf and nan are printed with status 0.
        QTest::newRow("infinity") << QStringList {"1/0"} << 0 << "inf\n";
        QTest::newRow("negative infinity") << QStringList {"-1/0"} << 0 << "-inf\n";
        QTest::newRow("not a number") << QStringList {"0/0"} << 0 << "nan\n";
        QTest::newRow("parse error") << QStringList {"1+"} << 1 << "error 10: no right operand to binary +\n";
        QTest::newRow("unknown function")
            << QStringList {"foo(3)"} << 1 << "error 15: unable to resolve function: foo\n";
        QTest::newRow("argument count") << QStringList {"add(1)"} << 1
                                        << "error 17: add:variables:error: requires 2 arguments\n";
    }

    void eval()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, output);
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        // No --data-dir is passed, which fits a command that opens no database.
        QCOMPARE(TivoraCli(outStream, errStream).run(QStringList {"eval"} + arguments), status);
        QCOMPARE(out, output);
        QVERIFY(err.isEmpty());
    }

    void usage()
    {
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        // With no expression the status is kUsageError, and the message goes to the error stream
        // instead of the output stream.
        QCOMPARE(TivoraCli(outStream, errStream).run({"eval"}), int(TivoraCli::kUsageError));
        QCOMPARE(err, QString("tivora: wrong number of arguments for eval\n"));
    }
};

QTEST_GUILESS_MAIN(CliEvalTest)
#include "tst_cli_eval.moc"
