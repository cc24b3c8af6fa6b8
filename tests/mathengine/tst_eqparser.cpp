/*
 * Qt Test cases for the expression parser and the expression tree it builds. Data-driven slots run
 * input strings through parse from the test support helpers and compare either the tree's
 * description text or the failure's numeric code and message. The other slots build EQExpression
 * nodes directly to check equality and hashing, parent links, deep copies, wrong-kind accessors
 * and the JSON archive round trip. collectNodes gathers every node pointer of a tree so the copy
 * test can show that no node is shared. QTest calls each *_data slot to fill the rows before
 * running its matching slot once per row.
 */
#include "EQExpression.h"
#include "EQParser.h"
#include "EngineTestSupport.h"

#include <QtTest>

#include <functional>
#include <set>
#include <stdexcept>

using namespace eq;
using namespace enginetest;

namespace
{

// Walks the tree depth-first, inserting each node pointer; only Function nodes have arguments to
// recurse into, so numbers and variables end a branch. For "1+2*3" it collects five nodes: add, 1,
// multiply, 2 and 3.
void collectNodes(const EQExpression *e, std::set<const EQExpression *> &out)
{
    out.insert(e);
    if (e->expressionType() == EQExpressionType::Function) {
        for (const auto &argument : e->arguments())
            collectNodes(argument.get(), out);
    }
}

} // namespace

// Each slot builds its own parser or expressions, so no slot depends on state left by another.
class TestParser : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives an input, whether the calculator operator set is used, and the expected
    // description. The two 2**3**2 rows show that the set decides pow's associativity: the default
    // set gives pow(pow(2,3),2) and the calculator set gives pow(2,pow(3,2)). Likewise % is binary
    // mod by default but a postfix percent in the calculator.
    void trees_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("calculator");
        QTest::addColumn<QString>("tree");
        QTest::newRow("precedence") << "1+2*3" << false << "add(1,multiply(2,3))";
        QTest::newRow("left to right") << "1-2-3" << false << "subtract(subtract(1,2),3)";
        QTest::newRow("pow left by default") << "2**3**2" << false << "pow(pow(2,3),2)";
        QTest::newRow("pow right in the calculator") << "2**3**2" << true << "pow(2,pow(3,2))";
        // Negate binds more loosely than pow, so the tree squares 2 first and negates the result.
        QTest::newRow("negate below pow") << "-2**2" << true << "negate(pow(2,2))";
        QTest::newRow("prefix run as right operand") << "2**-3" << true << "pow(2,negate(3))";
        QTest::newRow("double factorial") << "5!!" << false << "factorial(factorial(5))";
        QTest::newRow("prefix run from the right") << "- -3" << false << "negate(negate(3))";
        QTest::newRow("group as argument") << "2*(3+4)" << false << "multiply(2,add(3,4))";
        QTest::newRow("three arguments") << "max(1, 2, 3)" << false << "max(1,2,3)";
        QTest::newRow("argument expressions") << "f(1,2+3)" << false << "f(1,add(2,3))";
        QTest::newRow("no arguments") << "f()" << false << "f()";
        // A comma followed directly by ) adds no empty argument, while a comma before the first
        // argument, as in f(,1) in errors_data, fails.
        QTest::newRow("trailing comma dropped") << "f(1,)" << false << "f(1)";
        // An unmatched ) does not fail the parse; it becomes a close_paren node wrapping the
        // expression before it.
        QTest::newRow("stray close paren") << "2)" << false << "close_paren(2)";
        QTest::newRow("percent in the calculator") << "200+10%" << true << "add(200,percent(10))";
        QTest::newRow("modulo by default") << "7%4*2" << false << "multiply(mod(7,4),2)";
        QTest::newRow("degrees") << "sin(30°)" << false << "sin(dtor(30))";
        QTest::newRow("comparison and logic") << "1<2&&3>=2" << false << "l_and(l_lt(1,2),l_gtoe(3,2))";
        QTest::newRow("bitwise") << "1|2^3&4" << false << "or(1,xor(2,and(3,4)))";
        QTest::newRow("shift") << "1<<2+1" << false << "lshift(1,add(2,1))";
        // Adjacent operands with no operator between them are multiplied, and the bare name pi
        // becomes a call with no arguments.
        QTest::newRow("implicit product") << "2pi" << false << "multiply(2,pi())";
        // Both the $ form and the quoted form become variables; the description prints each with a
        // leading $ and without quotes, keeping the space.
        QTest::newRow("variables") << "$x*'y z'" << false << "multiply($x,$y z)";
        // Descriptions print the numeric value, so trailing zeros and hex notation are lost.
        QTest::newRow("literal keeps decimal text") << "2.50" << false << "2.5";
        QTest::newRow("hex") << "0xff" << false << "255";
        // Function names keep their case in the description; equality() shows that comparison
        // ignores it.
        QTest::newRow("name case kept") << "SIN(1)" << false << "SIN(1)";
        QTest::newRow("nested groups") << "((((1))))" << false << "1";
    }

    void trees()
    {
        QFETCH(QString, input);
        QFETCH(bool, calculator);
        QFETCH(QString, tree);
        EQError error;
        // Rows with calculator false pass nullptr instead of the calculator set; the error's
        // message is shown only if no tree comes back.
        EQExpressionPtr e = parse(input, &error, calculator ? calculatorOperatorSet() : nullptr);
        QVERIFY2(e, error.message.c_str());
        QCOMPARE(qs(e->description()), tree);
    }

    // Each row pairs an input that must fail with the exact code and message left in the EQError.
    // Empty input and () fail the same way, when an empty term is turned into an expression.
    void errors_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << 1 << "Unable to create expression from term: ()";
        QTest::newRow("empty parens") << "()" << 1 << "Unable to create expression from term: ()";
        QTest::newRow("open paren") << "(1+2" << 7 << "imbalanced parentheses";
        QTest::newRow("unclosed call") << "f(1" << 7 << "missing parentheses after function \"f\"";
        QTest::newRow("unclosed nested call") << "f(g(1)" << 7 << "missing parentheses after function \"f\"";
        QTest::newRow("trailing binary") << "1+" << 10 << "no right operand to binary +";
        QTest::newRow("leading binary") << "*2" << 9 << "no left operand to binary *";
        QTest::newRow("lone binary") << "(*)" << 13 << "missing operands for operator: *";
        // The message shows that pow(1,/) was built with the / operator as its right operand, and
        // the leftover term holding 2 was then rejected.
        QTest::newRow("binary operand is an operator") << "1**/2" << 1 << "invalid format: (pow(1,/)2)";
        // Outside a call's parentheses a comma has no arity, so it is reported as an unknown
        // operator.
        QTest::newRow("top-level comma") << "1,2" << 8 << "unknown arity for operator: ,";
        QTest::newRow("empty first argument") << "f(,1)" << 1 << "Unable to create expression from term: ()";
        QTest::newRow("trailing prefix") << "2*-" << 12 << "no right operand to unary -";
        QTest::newRow("lone prefix") << "-" << 12 << "no right operand to unary -";
        QTest::newRow("leading postfix") << "!" << 12 << "no right operand to unary !";
        QTest::newRow("postfix alone") << "°" << 11 << "no left operand to unary °";
        QTest::newRow("postfix takes an operator") << "1+°" << 1 << "invalid format: (1dtor(+))";
        // The inner (1) is balanced, so the reported error is the unclosed parenthesis of the call
        // to f.
        QTest::newRow("nested error wins") << "f((1)" << 7 << "missing parentheses after function \"f\"";
    }

    void errors()
    {
        QFETCH(QString, input);
        QFETCH(int, code);
        QFETCH(QString, message);
        EQError error;
        // No operator set is passed here, so none of these rows rely on the calculator rules.
        QVERIFY(!parse(input, &error));
        QCOMPARE(error.codeValue(), code);
        QCOMPARE(qs(error.message), message);
    }

    // An unterminated quote fails while the parser is being created from the string, with code 4,
    // before any parse is attempted; a null tokenizer yields no parser at all.
    void parserConveniences()
    {
        EQError error;
        QVERIFY(!EQParser::parserWithString("'x", &error));
        QCOMPARE(error.codeValue(), 4);
        QVERIFY(!EQParser::parserWithTokenizer(nullptr));
        auto parser = EQParser::parserWithString("1+2");
        QVERIFY(parser);
        // Parsing twice rewinds the tokenizer.
        QCOMPARE(qs(parser->parsedExpressionWithError()->description()), QString("add(1,2)"));
        QCOMPARE(qs(parser->parsedExpressionWithError()->description()), QString("add(1,2)"));
        // A parser made from a string reports the default operator set, in which negate is
        // right-associative.
        QCOMPARE(parser->operatorSet(), EQMathOperatorSet::defaultOperatorSet());
        QCOMPARE(parser->associativityForOperatorFunction("negate"), EQOperatorAssociativity::Right);
        QVERIFY(EQExpression::expressionFromString("1+1"));
    }

    // Expression tree --------------------------------------------------------------------------------------

    void variables()
    {
        // A leading $ is stripped when the variable is made, so $x and x compare equal, hash alike
        // and both describe as $x. A name that is empty, or empty after the $ is stripped, gives
        // null. Variable names stay case-sensitive: x and X differ.
        const auto a = EQExpression::variableExpressionWithVariable("$x");
        const auto b = EQExpression::variableExpressionWithVariable("x");
        QVERIFY(a && b);
        QVERIFY(*a == *b);
        QCOMPARE(a->hash(), b->hash());
        QCOMPARE(qs(a->description()), QString("$x"));
        QVERIFY(!EQExpression::variableExpressionWithVariable("$"));
        QVERIFY(!EQExpression::variableExpressionWithVariable(""));
        QVERIFY(!(*a == *EQExpression::variableExpressionWithVariable("X")));
    }

    void equality()
    {
        // A number made from the double 2.0 equals one parsed from the text "2.0", with the same
        // hash.
        const auto two = EQExpression::numberExpressionWithNumber(2.0);
        const auto twoLiteral = EQExpression::expressionFromString("2.0");
        QVERIFY(*two == *twoLiteral);
        QCOMPARE(two->hash(), twoLiteral->hash());
        const auto upper = EQExpression::functionExpressionWithFunction("ADD", {two, twoLiteral});
        // The arguments are fresh copies in swapped order; both are 2, so the order makes no
        // difference for this pair.
        const auto lower = EQExpression::functionExpressionWithFunction("add", {twoLiteral->copy(), two->copy()});
        QVERIFY(*upper == *lower);
        QCOMPARE(upper->hash(), lower->hash());
        // function() returns the lowercased name while description keeps the case given at
        // construction.
        QCOMPARE(qs(upper->function()), QString("add"));
        QCOMPARE(qs(upper->description()), QString("ADD(2,2)"));
        // Argument count and node kind both take part in equality.
        QVERIFY(!(*upper == *EQExpression::functionExpressionWithFunction("add", {two})));
        QVERIFY(!(*upper == *two));
        const auto nan1 = EQExpression::numberExpressionWithNumber(std::nan(""));
        // NaN numbers compare equal to each other here, unlike plain IEEE double comparison.
        QVERIFY(*nan1 == *EQExpression::numberExpressionWithNumber(std::nan("")));
    }

    void parentLinks()
    {
        // A new function node sets each argument's parent link to itself, and a later function
        // given the same argument takes the link over. The link does not keep the parent alive:
        // once both parents leave scope it reads null.
        const auto one = EQExpression::numberExpressionWithNumber(1.0);
        QVERIFY(!one->parentExpression());
        {
            const auto f = EQExpression::functionExpressionWithFunction("f", {one});
            QCOMPARE(one->parentExpression(), f.get());
            const auto g = EQExpression::functionExpressionWithFunction("g", {one});
            QCOMPARE(one->parentExpression(), g.get());
        }
        // The parents are gone: the link never dangles.
        QVERIFY(!one->parentExpression());
        const auto tree = EQExpression::expressionFromString("1+2*3");
        // In 1+2*3, argument 1 of add is the multiply node, and its argument 0 is the number 2.
        QCOMPARE(tree->arguments()[1]->parentExpression(), tree.get());
        QCOMPARE(tree->arguments()[1]->arguments()[0]->parentExpression(), tree->arguments()[1].get());
    }

    void deepCopy()
    {
        // copy() must allocate a new node for every position: no pointer collected from the copy
        // may appear among the original's, yet the trees compare equal.
        const auto tree = EQExpression::expressionFromString("1+2*3");
        const auto copy = tree->copy();
        QVERIFY(*copy == *tree);
        std::set<const EQExpression *> original;
        std::set<const EQExpression *> copied;
        collectNodes(tree.get(), original);
        collectNodes(copy.get(), copied);
        for (const auto *node : copied)
            QVERIFY(!original.count(node));
        // Parent links in the copy point at the copy's own nodes, not back into the original.
        QCOMPARE(copy->arguments()[1]->parentExpression(), copy.get());
    }

    void constructionErrors()
    {
        // A null entry in the argument list fails construction with code 18 and the message below.
        EQError error;
        QVERIFY(!EQExpression::functionExpressionWithFunction(
            "f", {EQExpression::numberExpressionWithNumber(1.0), nullptr}, &error));
        QCOMPARE(error.codeValue(), 18);
        QCOMPARE(qs(error.message), QString("function arguments must be EQExpression objects"));
        // The error pointer may be omitted; the call still returns null.
        QVERIFY(!EQExpression::functionExpressionWithFunction("f", {nullptr}));
    }

    void wrongKindAccessors()
    {
        // Asking a node for data of another kind throws: number() on a variable throws
        // std::logic_error, while function(), arguments() and variable() on a number throw
        // std::invalid_argument.
        const auto number = EQExpression::numberExpressionWithNumber(1.0);
        const auto variable = EQExpression::variableExpressionWithVariable("x");
        QVERIFY_THROWS_EXCEPTION(std::logic_error, (void)variable->number());
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, (void)number->function());
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, (void)number->arguments());
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, (void)number->variable());
        // Caught again so the message text can be checked, since the macro above only checks the
        // exception type.
        try {
            (void)variable->number();
        } catch (const std::logic_error &e) {
            QCOMPARE(QString(e.what()), QString("This is not a numeric expression"));
        }
    }

    // Inputs that must survive archiving: a quoted name holding a double quote and backslashes,
    // mixed-case function names, calls with no arguments, and a name containing $ signs.
    void archiving_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("number") << "2.5";
        QTest::newRow("variable") << "$x";
        QTest::newRow("quoted variable") << "'a \"b\\\\ c'";
        QTest::newRow("tree") << "SIN(1)+2*max(3,4,$y)";
        QTest::newRow("no arguments") << "f()";
        QTest::newRow("dollar in a variable name") << "$$$";
    }

    void archiving()
    {
        QFETCH(QString, input);
        // Parsed with the test helper's defaults and no error object.
        const auto tree = parse(input);
        QVERIFY(tree);
        const std::string text = tree->archivedText();
        const auto decoded = EQExpression::expressionFromArchivedText(text);
        // The archive text is printed if decoding fails.
        QVERIFY2(decoded, text.c_str());
        QVERIFY(*decoded == *tree);
        QCOMPARE(qs(decoded->description()), qs(tree->description()));
    }

    void archiveFormatAndBadInput()
    {
        // The archive is JSON with one key per node kind; numbers are stored as strings, so
        // infinity is written as inf, and the variable is stored without its $.
        const auto tree = EQExpression::expressionFromString("add(1,$x)");
        QCOMPARE(
            qs(tree->archivedText()), QString(R"({"function":"add","arguments":[{"number":"1"},{"variable":"x"}]})"));
        QCOMPARE(
            qs(EQExpression::numberExpressionWithNumber(HUGE_VAL)->archivedText()), QString(R"({"number":"inf"})"));
        // Decoding returns null for an empty variable name, a number string that is not numeric,
        // truncated JSON and input nested 100000 levels deep.
        QVERIFY(!EQExpression::expressionFromArchivedText(R"({"variable":""})"));
        QVERIFY(!EQExpression::expressionFromArchivedText(R"({"number":"x"})"));
        QVERIFY(!EQExpression::expressionFromArchivedText(R"({"function":"f","arguments":[)"));
        QVERIFY(!EQExpression::expressionFromArchivedText(std::string(100000, '{')));
    }
};

// Generates a main without a GUI application object; the moc include supplies the meta-object for
// the slots declared in this file.
QTEST_GUILESS_MAIN(TestParser)
#include "tst_eqparser.moc"
