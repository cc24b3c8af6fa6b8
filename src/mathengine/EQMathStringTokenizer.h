#pragma once

#include "EQError.h"
#include "EQMathOperatorSet.h"
#include "EQMathStringToken.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eq
{

/// Cuts an expression (UTF-8; malformed bytes read as U+FFFD) into tokens: numbers (decimal and "0x" hex),
/// operators (longest match on the lower-cased text), function names, and "$" or quoted variables. While
/// appending it resolves "-"/"−"/"+"/"!" by context, drops unary plus, gives a bare function name an empty
/// argument list and inserts implicit multiplication ("2x" is 2 * x()). Then a forward stream of the tokens.
class EQMathStringTokenizer
{
public:
    /// Tokenizes `string` with `operatorSet` (the shared default set when null). Returns null and sets
    /// `error` if any token fails.
    static std::unique_ptr<EQMathStringTokenizer> tokenizerWithString(
        std::string_view string, EQError *error = nullptr, EQMathOperatorSetPtr operatorSet = nullptr);

    virtual ~EQMathStringTokenizer() = default;

    /// The token at the token index, advancing it; null at the end.
    const EQMathStringToken *nextObject();
    /// The same without advancing.
    [[nodiscard]] const EQMathStringToken *peekNextObject() const;
    /// The tokens from the token index to the end.
    [[nodiscard]] std::vector<EQMathStringToken> allObjects() const;
    /// Rewinds the token stream.
    void reset();

    [[nodiscard]] const EQMathOperatorSetPtr &operatorSet() const { return m_operatorSet; }

    /// Calls didParseToken, then appends the token.
    void appendToken(EQMathStringToken token);

protected:
    EQMathStringTokenizer(std::string_view string, EQMathOperatorSetPtr operatorSet);
    /// Runs the tokenizing loop; a subclass that overrides didParseToken constructs itself and then calls this.
    bool tokenize(EQError *error);
    /// Called for every token about to be appended. Does nothing by default.
    virtual void didParseToken(const EQMathStringToken &token);

private:
    /// Reads the next token into `raw`, built in place; false at the end of the input or on an error (`fatal`
    /// then tells which).
    bool readRawToken(EQError &error, bool &fatal, std::optional<EQMathStringToken> &raw);
    bool scanNumber(EQError &error, std::optional<EQMathStringToken> &raw);
    std::optional<EQMathStringToken> scanHexNumber(EQError &error);
    std::optional<std::string> scanIdentifier(EQError &error);
    std::optional<EQMathStringToken> scanVariable(EQError &error);
    std::optional<EQMathStringToken> scanQuotedVariable(EQError &error);
    bool scanOperator(std::optional<EQMathStringToken> &raw);
    /// Resolves, drops or appends a raw token (null: the end of the input).
    bool processToken(EQMathStringToken *token, EQError &error);
    bool resolveAmbiguousToken(EQMathStringToken &token, EQError &error);
    void append(EQMathStringToken &&token);
    /// An operator token for "open_paren", "close_paren" or "multiply".
    EQMathStringToken makeOperatorToken(const char *function);

    std::u32string m_characters;
    size_t m_characterIndex = 0;
    EQMathOperatorSetPtr m_operatorSet;
    std::vector<EQMathStringToken> m_tokens;
    size_t m_tokenIndex = 0;
    EQMathOperatorPtr m_openParen;
    EQMathOperatorPtr m_closeParen;
    EQMathOperatorPtr m_multiply;
    /// The operators sharing the text of the raw token just read, when it is an operator (null otherwise).
    const std::vector<EQMathOperatorPtr> *m_scannedOperators = nullptr;
};

} // namespace eq
