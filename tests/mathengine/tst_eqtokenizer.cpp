/*
 * Tests the string tokenizer and the operator set it draws on. tokenizerWithString finds errors
 * when the tokenizer is created, returning null and filling an EQError. Otherwise the tests read
 * the tokens back through nextObject, peekNextObject or allObjects and render them as one
 * comparable line. Spellings such as "-" or "!" name several operators, and the tokenizer picks
 * one from the surrounding tokens, which many rows check. The operator-set tests cover spelling
 * lookup, precedence numbering, insertion relative to existing operators, the percent-sign switch
 * and the exceptions thrown for bad definitions.
 */
#include "EQMathOperatorSet.h"
#include "EQMathStringTokenizer.h"
#include "EngineTestSupport.h"

#include <QtTest>

#include <stdexcept>

using namespace eq;
using namespace enginetest;

namespace
{

// Numbers as their text, operators as their function, functions as "f:name", variables as "$name".
QString render(EQMathStringTokenizer &tokenizer)
{
    QStringList parts;
    // nextObject returns null once the tokens run out, which ends the loop. Operators render by
    // their resolved function, so the output shows which reading of an ambiguous spelling won.
    while (const EQMathStringToken *token = tokenizer.nextObject()) {
        switch (token->tokenType()) {
        case EQTokenType::Number:
            parts << qs(token->token());
            break;
        case EQTokenType::Operator:
            parts << qs(token->operatorFunction());
            break;
        case EQTokenType::Function:
            parts << "f:" + qs(token->token());
            break;
        case EQTokenType::Variable:
            parts << "$" + qs(token->token());
            break;
        }
    }
    return parts.join(' ');
}

// Keeps the order in which the set returns operators, since the tests compare it, for example
// subtract before negate.
QStringList functions(const std::vector<EQMathOperatorPtr> &operators)
{
    QStringList names;
    for (const EQMathOperatorPtr &op : operators)
        names << qs(op->function());
    return names;
}

// Walks the whole set in its own order, which the expected strings show is ascending precedence.
QString precedences(const EQMathOperatorSet &set)
{
    QStringList parts;
    for (const EQMathOperatorPtr &op : set)
        parts << qs(op->function()) + " " + QString::number(op->precedence());
    return parts.join(", ");
}

} // namespace

class TestTokenizer : public QObject
{
    Q_OBJECT

private slots:
    void tokens_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blanks") << "  \t\n "
                                << "";
        // A minus at the start, after a binary operator or after another minus reads as negate;
        // after an operand it reads as subtract.
        QTest::newRow("leading minus negates") << "-3"
                                               << "negate 3";
        QTest::newRow("minus after operand subtracts") << "2-3"
                                                       << "2 subtract 3";
        QTest::newRow("minus after binary negates") << "2*-3"
                                                    << "2 multiply negate 3";
        QTest::newRow("double minus") << "2--3"
                                      << "2 subtract negate 3";
        QTest::newRow("unicode minus") << "2\u22123\u2212\u22121"
                                       << "2 subtract 3 subtract negate 1";
        // A unary plus produces no token at all, and in "2++3" only one add remains.
        QTest::newRow("unary plus dropped") << "+3"
                                            << "3";
        QTest::newRow("plus plus") << "2++3"
                                   << "2 add 3";
        QTest::newRow("factorial") << "5!"
                                   << "5 factorial";
        // "!" before an operand is l_not; after an operand it is factorial.
        QTest::newRow("logical not") << "!5"
                                     << "l_not 5";
        QTest::newRow("not inside parens") << "(!1)"
                                           << "open_paren l_not 1 close_paren";
        QTest::newRow("not after comma") << "max(1,!0)"
                                         << "f:max open_paren 1 comma l_not 0 close_paren";
        // A name without a following parenthesis gets an empty argument list, so every function
        // token is followed by open_paren.
        QTest::newRow("bare function") << "pi"
                                       << "f:pi open_paren close_paren";
        QTest::newRow("function with parens") << "pi()"
                                              << "f:pi open_paren close_paren";
        // A multiply is inserted between adjacent operands: number then name, close then open
        // parenthesis, or postfix operator then number.
        QTest::newRow("implicit multiplication") << "2pi"
                                                 << "2 multiply f:pi open_paren close_paren";
        QTest::newRow("number then variable") << "2x"
                                              << "2 multiply f:x open_paren close_paren";
        QTest::newRow("number paren") << "2(3)"
                                      << "2 multiply open_paren 3 close_paren";
        QTest::newRow("paren paren") << ")("
                                     << "close_paren multiply open_paren";
        QTest::newRow("postfix then number") << "3!2"
                                             << "3 factorial multiply 2";
        QTest::newRow("pi letter") << "2π"
                                   << "2 multiply f:π open_paren close_paren";
        // π forms a name by itself, so πr splits into two calls joined by a multiply.
        QTest::newRow("single-character functions") << "πr"
                                                    << "f:π open_paren close_paren multiply f:r open_paren close_paren";
        QTest::newRow("exponent") << "1.5e3"
                                  << "1.5e3";
        QTest::newRow("negative exponent") << "1e-3"
                                           << "1e-3";
        QTest::newRow("capital exponent") << "1E+2"
                                          << "1E+2";
        // An e with no digits after it is not an exponent. The 1 stays a number, and e becomes a
        // name that is multiplied in.
        QTest::newRow("exponent given back") << "1e"
                                             << "1 multiply f:e open_paren close_paren";
        QTest::newRow("2e is 2 times e") << "2e"
                                         << "2 multiply f:e open_paren close_paren";
        QTest::newRow("leading point") << ".5"
                                       << ".5";
        QTest::newRow("trailing point") << "5."
                                        << "5.";
        // Hexadecimal numbers render in decimal, so 0x1F gives 31.
        QTest::newRow("hex") << "0x1F"
                             << "31";
        // A hex value past 64 bits clamps at 2^64−1 instead of wrapping.
        QTest::newRow("hex saturates") << "0x1ffffffffffffffff"
                                       << "18446744073709551615";
        QTest::newRow("variable then function") << "$a b"
                                                << "$a multiply f:b open_paren close_paren";
        // Quotes allow spaces in a variable name and a backslash escapes a quote. Empty quotes
        // give an empty name, whereas a bare $ is an error.
        QTest::newRow("quoted variable") << "'x y'"
                                         << "$x y";
        QTest::newRow("escaped quote") << "\"a\\\"b\""
                                       << "$a\"b";
        QTest::newRow("empty quoted name") << "''"
                                           << "$";
        QTest::newRow("less or equal sign") << "1≤2"
                                            << "1 l_ltoe 2";
        // The longest operator spelling wins, so "<=" is one token and not "<" followed by "=".
        QTest::newRow("longest match") << "1<=2"
                                       << "1 l_ltoe 2";
        QTest::newRow("star minus") << "2*-1"
                                    << "2 multiply negate 1";
        QTest::newRow("power token") << "2**3"
                                     << "2 pow 3";
        QTest::newRow("operators in lower case") << "1 ≯ 2"
                                                 << "1 l_ltoe 2";
        // Names keep their case. X followed by ")" still gets its own empty parentheses.
        QTest::newRow("names keep case") << "Sin(X)"
                                         << "f:Sin open_paren f:X open_paren close_paren close_paren";
        // Digits after letters stay part of the name, because a name runs until an operator
        // character.
        QTest::newRow("names run to operators") << "log10(x2)"
                                                << "f:log10 open_paren f:x2 open_paren close_paren close_paren";
        QTest::newRow("times and divide signs") << "6×2÷3"
                                                << "6 multiply 2 divide 3";
        QTest::newRow("degree sign") << "30°"
                                     << "30 dtor";
        // With the default set "%" means modulo; percentSwitch covers the other reading.
        QTest::newRow("percent as modulo") << "7%4"
                                           << "7 mod 4";
        // Text that starts no number or operator reads as a name, even a lone point.
        QTest::newRow("lone point is a name") << "."
                                              << "f:. open_paren close_paren";
        QTest::newRow("invalid utf-8 becomes a name") << QString::fromUtf8("\xff") << "f:\uFFFD open_paren close_paren";
    }

    void tokens()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        EQError error;
        auto tokenizer = EQMathStringTokenizer::tokenizerWithString(ss(input), &error);
        QVERIFY2(tokenizer, error.message.c_str());
        QCOMPARE(render(*tokenizer), expected);
        // reset rewinds to the first token, so a second pass must render the same line.
        tokenizer->reset();
        QCOMPARE(render(*tokenizer), expected);
    }

    void invalidUtf8Bytes()
    {
        // Raw malformed bytes (not representable in a QString row) read as U+FFFD.
        EQError error;
        auto tokenizer = EQMathStringTokenizer::tokenizerWithString("1+\xC3\x28\xE2\x82", &error);
        QVERIFY(tokenizer);
        // Malformed bytes read as replacement characters that form names, and those names then
        // follow the bare-name rule of getting empty parentheses.
        QCOMPARE(render(*tokenizer), QString("1 add f:\uFFFD open_paren f:\uFFFD\uFFFD open_paren close_paren"));
    }

    void tokenCase()
    {
        auto tokenizer = EQMathStringTokenizer::tokenizerWithString("$Abc");
        QVERIFY(tokenizer);
        // peekNextObject does not consume, so both peeks see the same token and allObjects still
        // holds it.
        QCOMPARE(qs(tokenizer->peekNextObject()->token()), QString("Abc"));
        QCOMPARE(qs(tokenizer->peekNextObject()->description()), QString("$Abc"));
        QCOMPARE(tokenizer->allObjects().size(), size_t(1));
    }

    void errors_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Error codes group the failures: 4 for variable names and 5 for hex digits, each reported
        // under the engine's domain string.
        QTest::newRow("lone quote") << "'abc" << 4 << "Unable to parsed quoted variable name";
        QTest::newRow("lone double quote") << "1+\"" << 4 << "Unable to parsed quoted variable name";
        QTest::newRow("trailing backslash") << "'ab\\" << 4 << "Unable to parsed quoted variable name";
        QTest::newRow("dollar alone") << "$" << 4 << "variable names must be at least 1 character long";
        QTest::newRow("dollar operator") << "$+1" << 4 << "variable names must be at least 1 character long";
        QTest::newRow("hex without digits") << "0xg" << 5 << "unable to parse hex number";
        QTest::newRow("hex at end") << "0x" << 5 << "unable to parse hex number";
    }

    void errors()
    {
        QFETCH(QString, input);
        QFETCH(int, code);
        QFETCH(QString, message);
        EQError error;
        QVERIFY(!EQMathStringTokenizer::tokenizerWithString(ss(input), &error));
        QCOMPARE(error.codeValue(), code);
        QCOMPARE(qs(error.message), message);
        QCOMPARE(qs(error.domain), QString("com.quillon.eqmathparser"));
    }

    void operatorCharacterWithoutOperator()
    {
        // "@" is an operator character of this set, but "@" alone is no operator: the operator scan fails
        // (code 2) and the identifier scan then fails at an operator character (code 3).
        auto set = std::make_shared<EQMathOperatorSet>();
        // A set made with make_shared already holds the default operators, since add is found in
        // it.
        set->addOperatorWithPrecedenceSameAsOperator(
            EQMathOperator::operatorWithFunction("at2", {"@@"}, EQOperatorArity::Binary, EQOperatorAssociativity::Left),
            set->operatorForFunction("add"));
        EQError error;
        QVERIFY(!EQMathStringTokenizer::tokenizerWithString("1@2", &error, set));
        QCOMPARE(error.codeValue(), 3);
        QCOMPARE(qs(error.message), QString("unable to parse identifier"));
        // The doubled character is a complete spelling, so this input tokenizes normally.
        auto tokenizer = EQMathStringTokenizer::tokenizerWithString("1@@2", &error, set);
        QVERIFY(tokenizer);
        QCOMPARE(render(*tokenizer), QString("1 at2 2"));
    }

    void unresolvableAmbiguity()
    {
        // "#" spells two binary operators that the context rules cannot choose between.
        auto set = std::make_shared<EQMathOperatorSet>();
        const auto add = set->operatorForFunction("add");
        set->addOperatorWithPrecedenceSameAsOperator(
            EQMathOperator::operatorWithFunction(
                "hash1", {"#"}, EQOperatorArity::Binary, EQOperatorAssociativity::Left),
            add);
        // addTokens makes "#" another spelling of multiply, so "#" now names two binary operators
        // with different functions.
        set->addTokens({"#"}, "multiply");
        EQError error;
        QVERIFY(!EQMathStringTokenizer::tokenizerWithString("1#2", &error, set));
        QCOMPARE(error.codeValue(), 6);
        // Code 6 means no context rule could choose among the operators of one token.
        QCOMPARE(qs(error.message), QString("unknown precedence for token: #"));
    }

    void tokenDescriptions()
    {
        auto token = EQMathStringToken::mathStringTokenWithToken("-", EQTokenType::Operator);
        QVERIFY(token);
        // A token created outside a tokenizer for an ambiguous spelling stays unresolved: its
        // function is "invalid", its precedence -1 and its arity unknown.
        QVERIFY(token->isAmbiguous());
        QCOMPARE(qs(token->operatorType()), QString("invalid"));
        QCOMPARE(token->operatorPrecedence(), -1L);
        QCOMPARE(qs(token->debugDescription()),
            QString("- (arity:UNK, precedence:-1, associativity:LEFT, function:invalid)"));
        // Resolving fills in arity, precedence and associativity from the named operator; for
        // subtract that is binary at 13.
        token->resolveToOperatorFunction("subtract");
        QCOMPARE(qs(token->debugDescription()),
            QString("- (arity:BIN, precedence:13, associativity:LEFT, function:subtract)"));
        // Naming a function that this spelling does not stand for leaves the token ambiguous
        // again.
        token->resolveToOperatorFunction("nonsense");
        QVERIFY(token->isAmbiguous());
        // A spelling that names no operator yields no token at all.
        QVERIFY(!EQMathStringToken::mathStringTokenWithToken("@", EQTokenType::Operator));
        LogCapture log;
        // An unparsable number still yields a token, valued 0 and with a logged warning.
        auto number = EQMathStringToken::mathStringTokenWithToken("1.2.3", EQTokenType::Number);
        QVERIFY(number);
        QCOMPARE(number->numberValue().toDouble(), 0.0);
        QCOMPARE(log.lines, QStringList {"supposedly invalid number: 1.2.3"});
    }

    // Operator set -----------------------------------------------------------------------------------------

    void operatorsForToken_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("minus") << "-" << QStringList {"subtract", "negate"};
        QTest::newRow("unicode minus") << "\u2212" << QStringList {"subtract", "negate"};
        QTest::newRow("bang") << "!" << QStringList {"l_not", "factorial"};
        QTest::newRow("plus") << "+" << QStringList {"add", "positive"};
        QTest::newRow("percent") << "%" << QStringList {"mod"};
        QTest::newRow("unknown") << "@" << QStringList {};
    }

    void operatorsForToken()
    {
        QFETCH(QString, token);
        QFETCH(QStringList, expected);
        EQMathOperatorSet set;
        // A default-constructed set holds the default operators, and a spelling lookup returns
        // every operator that shares the spelling.
        QCOMPARE(functions(set.operatorsForToken(ss(token))), expected);
    }

    void lookupsAndCase()
    {
        EQMathOperatorSet set;
        set.addOperatorWithPrecedenceSameAsOperator(
            EQMathOperator::operatorWithFunction(
                "band", {"AND"}, EQOperatorArity::Binary, EQOperatorAssociativity::Left),
            set.operatorForFunction("and"));
        // Spelling lookup ignores case, so "And" finds the operator spelled "AND". Function-name
        // lookup does not ignore case, so "ADD" finds nothing.
        QCOMPARE(functions(set.operatorsForToken("And")), QStringList {"band"});
        QVERIFY(set.operatorForFunction("add"));
        QVERIFY(!set.operatorForFunction("ADD"));
    }

    void defaultPrecedences()
    {
        EQMathOperatorSet set;
        // Equal numbers mean equal binding. Level 15 is unused in the default set.
        QCOMPARE(precedences(set),
            QString("l_or 0, l_and 1, l_eq 2, l_neq 2, l_lt 3, l_gt 4, l_ltoe 5, l_gtoe 6, l_not 7, or 8, xor 9, "
                    "and 10, lshift 11, rshift 12, add 13, subtract 13, multiply 14, divide 14, not 16, mod 16, "
                    "negate 17, positive 17, factorial 18, dtor 18, pow 19, open_paren 20, close_paren 20, comma 21"));
        // The shared default set matches a freshly constructed one.
        QCOMPARE(precedences(*EQMathOperatorSet::defaultOperatorSet()), precedences(set));
    }

    void percentSwitch()
    {
        EQMathOperatorSet set;
        // Turning modulo off removes mod and adds a unary percent beside factorial and dtor. Those
        // two move from 18 to 19, and every higher level moves up one as well.
        set.setInterpretsPercentSignAsModulo(false);
        QCOMPARE(precedences(set),
            QString("l_or 0, l_and 1, l_eq 2, l_neq 2, l_lt 3, l_gt 4, l_ltoe 5, l_gtoe 6, l_not 7, or 8, xor 9, "
                    "and 10, lshift 11, rshift 12, add 13, subtract 13, multiply 14, divide 14, not 16, "
                    "negate 17, positive 17, factorial 19, dtor 19, percent 19, pow 20, open_paren 21, "
                    "close_paren 21, comma 22"));
        QCOMPARE(functions(set.operatorsForToken("%")), QStringList {"percent"});
        QCOMPARE(set.operatorForFunction("percent")->arity(), EQOperatorArity::Unary);

        // Switching back removes percent and restores a binary mod above multiply.
        set.setInterpretsPercentSignAsModulo(true);
        QCOMPARE(functions(set.operatorsForToken("%")), QStringList {"mod"});
        QVERIFY(!set.operatorForFunction("percent"));
        const auto mod = set.operatorForFunction("mod");
        QCOMPARE(mod->arity(), EQOperatorArity::Binary);
        QVERIFY(mod->precedence() > set.operatorForFunction("multiply")->precedence());
        // A copy starts fresh and takes the reading of "%" (precedences are never compacted, so the twice
        // switched original has moved further up).
        set.setInterpretsPercentSignAsModulo(false);
        const auto copy = set.copy();
        QVERIFY(!copy->interpretsPercentSignAsModulo());
        EQMathOperatorSet once;
        once.setInterpretsPercentSignAsModulo(false);
        QCOMPARE(precedences(*copy), precedences(once));
        // pow starts at 19, is at 20 after one switch off, and reaches 22 after the sequence off,
        // on, off.
        QCOMPARE(set.operatorForFunction("pow")->precedence(), 22L);
    }

    void insertions()
    {
        EQMathOperatorSet set;
        const auto multiply = set.operatorForFunction("multiply");
        // Higher than an operator whose next level is taken: the new operator shares that level.
        auto higher
            = EQMathOperator::operatorWithFunction("hi", {"@"}, EQOperatorArity::Binary, EQOperatorAssociativity::Left);
        // multiply keeps 14, the new operator lands at 16, and not moves from 16 to 17.
        set.addOperatorWithPrecedenceHigherThanOperator(higher, multiply);
        QCOMPARE(higher->precedence(), 16L);
        QCOMPARE(set.operatorForFunction("not")->precedence(), 17L);
        QCOMPARE(multiply->precedence(), 14L);
        // Lower: the new operator takes T's level and T moves up.
        const auto add = set.operatorForFunction("add");
        auto lower = EQMathOperator::operatorWithFunction(
            "lo", {"@@"}, EQOperatorArity::Binary, EQOperatorAssociativity::Left);
        // lo takes 13 and add moves to 14, while rshift at 12 stays put.
        set.addOperatorWithPrecedenceLowerThanOperator(lower, add);
        QCOMPARE(lower->precedence(), 13L);
        QCOMPARE(add->precedence(), 14L);
        QCOMPARE(set.operatorForFunction("rshift")->precedence(), 12L);
        // Same function again: only its spellings are added.
        auto again
            = EQMathOperator::operatorWithFunction("hi", {"#"}, EQOperatorArity::Binary, EQOperatorAssociativity::Left);
        set.addOperatorWithPrecedenceSameAsOperator(again, add);
        QCOMPARE(functions(set.operatorsForToken("#")), QStringList {"hi"});
        // hi gained only the spelling "#" and keeps its own level. The lower-than insertion above
        // had shifted it from 16 to 17.
        QCOMPARE(higher->precedence(), 17L);
        // The shared default set is untouched by another set's shifts.
        QCOMPARE(EQMathOperatorSet::defaultOperatorSet()->operatorForFunction("add")->precedence(), 13L);
    }

    void addTokensMakesAmbiguous()
    {
        EQMathOperatorSet set;
        set.addTokens({"×"}, "divide");
        // addTokens appends the function to the spelling after the existing one, which makes ×
        // ambiguous.
        QCOMPARE(functions(set.operatorsForToken("×")), (QStringList {"multiply", "divide"}));
    }

    void exceptions()
    {
        EQMathOperatorSet set;
        // The check passes only if f throws std::invalid_argument with exactly this message.
        const auto expectThrow = [](auto &&f, const char *message) {
            try {
                f();
            } catch (const std::invalid_argument &e) {
                QCOMPARE(QString(e.what()), QString(message));
                return;
            }
            QFAIL("no exception");
        };
        expectThrow(
            [] {
                EQMathOperator::operatorWithFunction(
                    "x", {"@"}, EQOperatorArity::Unknown, EQOperatorAssociativity::Left);
            },
            "Unable to create operator with unknown arity");
        expectThrow(
            [] {
                // An operator spelling may not start with a digit or contain a space.
                EQMathOperator::operatorWithFunction(
                    "x", {"1a"}, EQOperatorArity::Unary, EQOperatorAssociativity::Left);
            },
            "Invalid operator token: 1a");
        expectThrow(
            [] {
                EQMathOperator::operatorWithFunction(
                    "x", {"a "}, EQOperatorArity::Unary, EQOperatorAssociativity::Left);
            },
            "Invalid operator token: a ");
        // addTokens needs an operator already defined for the function it names.
        expectThrow([&] { set.addTokens({"@"}, "nothing"); }, "No operator is defined for function 'nothing'");
        expectThrow(
            [&] {
                set.addOperatorWithPrecedenceSameAsOperator(
                    EQMathOperator::operatorWithFunction(
                        "plus2", {"+"}, EQOperatorArity::Binary, EQOperatorAssociativity::Left),
                    set.operatorForFunction("add"));
            },
            "An operator is already defined for '+'");
        // A rejected insertion leaves nothing of the new function behind.
        QVERIFY(!set.operatorForFunction("plus2"));
    }

    void operatorDescription()
    {
        const auto subtract = EQMathOperatorSet().operatorForFunction("subtract");
        const QString text = qs(subtract->description());
        // The description begins with the object's address, so only its fixed prefix and tail are
        // compared. The tail lists both spellings, including the Unicode minus.
        QVERIFY2(text.startsWith("<EQMathOperator: 0x"), qPrintable(text));
        QVERIFY2(text.endsWith("> {(-, \u2212) => subtract(), Arity: Binary, Assoc: Left, Precedence: 13}"),
            qPrintable(text));
        const auto copy = subtract->copy();
        // copy returns a separate object with the same settings.
        QVERIFY(copy != subtract);
        QCOMPARE(copy->precedence(), subtract->precedence());
    }

    void sharedDefaultsUnderConcurrentFirstUse()
    {
        // Function-local statics: created exactly once even when first used from several threads at once.
        std::vector<std::thread> threads;
        // Each thread writes only its own slot, and joining the threads before reading makes those
        // writes visible here.
        std::vector<const EQMathOperatorSet *> seen(4);
        for (size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back([&seen, i] { seen[i] = EQMathOperatorSet::defaultOperatorSet().get(); });
        for (auto &t : threads)
            t.join();
        for (const auto *set : seen)
            QCOMPARE(set, EQMathOperatorSet::defaultOperatorSet().get());
    }
};

QTEST_GUILESS_MAIN(TestTokenizer)
#include "tst_eqtokenizer.moc"
