/*
 * Checks the shared default rewriter: the layout of its rule table, the rewrites it makes on
 * parsed input, how rule conditions consult the evaluator, and how rewriting behaves when nothing
 * changes, when rules loop or when rule text fails to parse. Each test builds trees from strings,
 * passes them with an EQMathEvaluator to expressionByRewritingExpression and compares the
 * description text of the result. Some tests compare pointers to check that an untouched tree
 * comes back as the same shared object.
 */
#include "EQExpressionRewriter.h"
#include "EQMathEvaluator.h"
#include "EngineTestSupport.h"

#include <QtTest>

using namespace eq;
using namespace enginetest;

class TestRewriter : public QObject
{
    Q_OBJECT

private slots:
    void defaultRules()
    {
        // Tests below reach rules by index, so adding a default rule shifts every index checked
        // here and in conditionsSeeValues.
        const auto &rules = EQExpressionRewriter::defaultRewriter().rules();
        QCOMPARE(rules.size(), size_t(27));
        // In descriptions, template placeholders appear as calls such as __exp1(), each standing
        // for a whole subexpression.
        QCOMPARE(qs(rules[0].templateExpression()->description()), QString("add(0,__exp1())"));
        QCOMPARE(qs(rules[10].templateExpression()->description()), QString("negate(negate(__exp1()))"));
        QCOMPARE(qs(rules[13].replacement()->description()), QString("pow(multiply(__exp1(),__exp2()),__exp3())"));
        QCOMPARE(qs(rules[19].condition()->description()), QString("l_neq(__exp1(),0)"));
        // Rules 24 and 25 differ only in the parity of __exp2. That parity is what sends nthroot
        // of an even power to abs and nthroot of an odd power to the plain base.
        QCOMPARE(qs(rules[24].condition()->description()), QString("l_eq(mod(__exp2(),2),0)"));
        QCOMPARE(qs(rules[25].condition()->description()), QString("l_eq(mod(__exp2(),2),1)"));
        // A rule's own description ends with "template => replacement" in parentheses.
        QVERIFY(qs(rules[0].description()).endsWith("(add(0,__exp1()) => __exp1())"));
    }

    void rewrites_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fold 2+0") << "2+0"
                                  << "2";
        QTest::newRow("fold 0+2") << "0+2"
                                  << "2";
        QTest::newRow("fold 1*2") << "1*2"
                                  << "2";
        QTest::newRow("x+0") << "$x+0"
                             << "$x";
        QTest::newRow("0+x") << "0+$x"
                             << "$x";
        QTest::newRow("x*1") << "$x*1"
                             << "$x";
        // Constant operands go second in a product: $x+$x becomes multiply($x,2), and 3*$x is
        // reordered into multiply($x,3).
        QTest::newRow("x+x") << "$x+$x"
                             << "multiply($x,2)";
        QTest::newRow("x*x") << "$x*$x"
                             << "pow($x,2)";
        QTest::newRow("number times variable") << "3*$x"
                                               << "multiply($x,3)";
        QTest::newRow("x-x") << "$x-$x"
                             << "0";
        QTest::newRow("x*0") << "$x*0"
                             << "0";
        QTest::newRow("double negation") << "--$x"
                                         << "$x";
        QTest::newRow("abs of negation") << "abs(-$x)"
                                         << "abs($x)";
        QTest::newRow("exp product") << "exp($x)*exp($y)"
                                     << "exp(add($x,$y))";
        QTest::newRow("power product") << "($x**$z)*($y**$z)"
                                       << "pow(multiply($x,$y),$z)";
        QTest::newRow("power zero") << "$x**0"
                                    << "1";
        QTest::newRow("power one") << "$x**1"
                                   << "$x";
        QTest::newRow("sqrt of square") << "sqrt($x**2)"
                                        << "abs($x)";
        QTest::newRow("dtor rtod") << "dtor(rtod($x))"
                                   << "$x";
        // This does not simplify to 1, because the x/x rule requires $x to be non-zero and an
        // unknown variable cannot satisfy that.
        QTest::newRow("x/x unknown x") << "$x/$x"
                                       << "divide($x,$x)";
        // Each $x*1 first reduces to $x. The quotient then meets the same non-zero condition as
        // the row above and stays a division.
        QTest::newRow("worked example") << "($x*1)/($x*1)"
                                        << "divide($x,$x)";
        QTest::newRow("odd root") << "nthroot(pow($x, 3), 3)"
                                  << "$x";
        QTest::newRow("even root") << "nthroot(pow($x, 2), 2)"
                                   << "abs($x)";
        // 2*3-6 folds to 0, leaving $x+0, which the x+0 rule then reduces to $x. Folding and rule
        // rewriting therefore build on each other's results.
        QTest::newRow("nested fold") << "$x+(2*3-6)"
                                     << "$x";
        // Fully constant input folds to one number: 3*(4-1) is 9, 9/7 is about 1.2857142857, and
        // adding 12 gives the expected text.
        QTest::newRow("constant") << "12+3*(4-1)/7"
                                  << "13.285714285714286";
        QTest::newRow("unknown function kept") << "foo($x)*1"
                                               << "foo($x)";
    }

    void rewrites()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        EQMathEvaluator evaluator;
        const auto tree = parse(input);
        QVERIFY(tree);
        const std::string before = tree->description();
        // The evaluator is passed in so that rule conditions and constant folding can be evaluated
        // during rewriting.
        const auto rewritten = EQExpressionRewriter::defaultRewriter().expressionByRewritingExpression(tree, evaluator);
        QCOMPARE(qs(rewritten->description()), expected);
        QCOMPARE(tree->description(), before); // the input is not modified
    }

    void conditionsSeeValues()
    {
        // The condition of rule 20 holds once its operand is a known non-zero value.
        EQMathEvaluator evaluator;
        evaluator.setFunctionResolver([](const std::string &name) -> EQMathFunction {
            if (name != "k")
                return {};
            return [](const std::vector<EQExpressionPtr> &, const EQSubstitutions &, EQMathEvaluator &, EQError *) {
                return EQExpression::numberExpressionWithNumber(5.0);
            };
        });
        // Index 19 is the x/x rule, whose condition l_neq(__exp1(),0) is checked in defaultRules.
        const auto &rule = EQExpressionRewriter::defaultRewriter().rules()[19];
        const auto tree = EQExpression::expressionFromString("$x/$x");
        QVERIFY(!rule.ruleMatchesExpression(*tree, evaluator));
        // A rule that does not match returns its input pointer itself, not a copy.
        QCOMPARE(rule.expressionByRewritingExpression(tree, evaluator), tree);
        // "%" in the parity conditions is modulo even where the evaluator reads "%" as percent.
        evaluator.setOperatorSet(calculatorOperatorSet());
        const auto root = EQExpression::expressionFromString("nthroot(pow($x, 4), 4)");
        // Here the parity test mod(4,2)==0 holds, so the even-root rule applies and yields
        // abs($x).
        QCOMPARE(
            qs(EQExpressionRewriter::defaultRewriter().expressionByRewritingExpression(root, evaluator)->description()),
            QString("abs($x)"));
    }

    void unchangedTreeIsShared()
    {
        EQMathEvaluator evaluator;
        const auto tree = EQExpression::expressionFromString("foo($x, $y)");
        // No rule matches foo or its variable arguments, so the identical shared tree is returned.
        QCOMPARE(EQExpressionRewriter::defaultRewriter().expressionByRewritingExpression(tree, evaluator), tree);
    }

    void passLimit()
    {
        // Two rules that undo each other: every pass changes the tree.
        EQExpressionRewriter rewriter;
        // Rules given as text are parsed when added, and __exp1 stands for any subexpression.
        // Added rules follow the 27 defaults, giving 29.
        rewriter.addRewriteRule("g(__exp1)", "f(__exp1)");
        rewriter.addRewriteRule("f(__exp1)", "g(__exp1)");
        QCOMPARE(rewriter.rules().size(), size_t(29));
        EQMathEvaluator evaluator;
        LogCapture log;
        const auto tree = EQExpression::expressionFromString("f($x)");
        const auto result = rewriter.expressionByRewritingExpression(tree, evaluator);
        // The two rules keep undoing each other until a replacement limit cuts the loop off. The
        // limit is reported in the log, and the tree shows f($x).
        QCOMPARE(log.lines, QStringList {"ABORT: replacement limit reached"});
        QCOMPARE(qs(result->description()), QString("f($x)"));
    }

    void badRules()
    {
        EQExpressionRewriter rewriter;
        LogCapture log;
        // Each of the three rules is rejected with a logged error and not added, so the count
        // stays at the 27 defaults.
        rewriter.addRewriteRule("1", "1+");
        rewriter.addRewriteRule("(", "f(__exp1)");
        rewriter.addRewriteRule("1", "$x");
        QCOMPARE(rewriter.rules().size(), size_t(27));
        QCOMPARE(log.lines,
            (QStringList {"error creating rule: no right operand to binary +",
                "error creating rule: imbalanced parentheses",
                "error creating rule: template is not a function: $x"}));
    }

    void evaluatorForwards()
    {
        EQMathEvaluator evaluator;
        // The evaluator offers rewriting without an evaluator argument, and here the x*1 rule
        // applies.
        const auto rewritten = evaluator.expressionByRewritingExpression(EQExpression::expressionFromString("$q*1"));
        QCOMPARE(qs(rewritten->description()), QString("$q"));
    }
};

QTEST_GUILESS_MAIN(TestRewriter)
#include "tst_eqrewriter.moc"
