#include "EQParser.h"

#include "detail/EQParserTerms.h"

#include <algorithm>
#include <stdexcept>

namespace eq
{

using namespace detail;

namespace
{

EQError nestingError()
{
    return makeError(EQMessage::NestingTooDeep, {std::to_string(kEQMaxNestingDepth)});
}

bool isOperatorWithFunction(const EQMathStringToken *token, const char *function)
{
    return token && token->tokenType() == EQTokenType::Operator && token->operatorFunction() == function;
}

// Builds the term tree from the token stream (one token of look-ahead).
class TermBuilder
{
public:
    explicit TermBuilder(EQMathStringTokenizer &tokenizer) : m_tokenizer(tokenizer) { }

    std::unique_ptr<EQGroupTerm> root(EQError *error)
    {
        auto group = std::make_unique<EQGroupTerm>();
        while (m_tokenizer.peekNextObject()) {
            EQParserTermPtr term = readTerm(1, error);
            if (!term)
                return nullptr;
            group->addSubterm(std::move(term));
        }
        return group;
    }

private:
    EQParserTermPtr readTerm(int level, EQError *error)
    {
        const EQMathStringToken *token = m_tokenizer.nextObject();
        if (!token) {
            reportError(error, makeError(EQMessage::NilToken));
            return nullptr;
        }
        switch (token->tokenType()) {
        case EQTokenType::Number:
            return std::make_unique<EQNumberTerm>(token);
        case EQTokenType::Variable:
            return std::make_unique<EQVariableTerm>(token);
        case EQTokenType::Function:
            return readFunction(token, level, error);
        case EQTokenType::Operator:
            break;
        }
        if (isOperatorWithFunction(token, "open_paren")) {
            auto group = std::make_unique<EQGroupTerm>();
            if (!readGroupBody(*group, level, error))
                return nullptr;
            return group;
        }
        return std::make_unique<EQOperatorTerm>(token);
    }

    // Reads terms up to the matching ")" (the "(" is already consumed).
    bool readGroupBody(EQGroupTerm &group, int level, EQError *error)
    {
        if (level > kEQMaxNestingDepth) {
            reportError(error, nestingError());
            return false;
        }
        for (;;) {
            const EQMathStringToken *next = m_tokenizer.peekNextObject();
            if (!next) {
                reportError(error, makeError(EQMessage::ImbalancedParentheses));
                return false;
            }
            if (isOperatorWithFunction(next, "close_paren")) {
                m_tokenizer.nextObject();
                return true;
            }
            EQParserTermPtr term = readTerm(level + 1, error);
            if (!term)
                return false;
            group.addSubterm(std::move(term));
        }
    }

    EQParserTermPtr readFunction(const EQMathStringToken *name, int level, EQError *error)
    {
        auto function = std::make_unique<EQFunctionTerm>(name, name->token());
        EQGroupTerm group;
        EQError groupError;
        const bool opened = isOperatorWithFunction(m_tokenizer.peekNextObject(), "open_paren");
        if (opened)
            m_tokenizer.nextObject();
        if (!opened || !readGroupBody(group, level + 1, &groupError)) {
            // Too deep stays too deep; anything else means the argument list could not be read.
            if (opened && groupError.message == nestingError().message)
                reportError(error, std::move(groupError));
            else
                reportError(error, makeError(EQMessage::MissingParenthesesAfterFunction, {name->token()}));
            return nullptr;
        }
        // Split the argument list at commas: one term is the argument itself, several become a group, an
        // empty piece between commas an empty group; an empty final piece is dropped.
        std::vector<EQParserTermPtr> piece;
        const auto flush = [&](bool final) {
            if (piece.size() == 1) {
                function->addSubterm(std::move(piece.front()));
            } else if (piece.size() > 1 || !final) {
                auto argument = std::make_unique<EQGroupTerm>();
                for (EQParserTermPtr &term : piece)
                    argument->addSubterm(std::move(term));
                function->addSubterm(std::move(argument));
            }
            piece.clear();
        };
        for (EQParserTermPtr &term : group.subterms()) {
            if (term->type() == EQTermType::Operator
                && static_cast<EQOperatorTerm &>(*term).operatorFunction() == "comma")
                flush(false);
            else
                piece.push_back(std::move(term));
        }
        flush(true);
        return function;
    }

    EQMathStringTokenizer &m_tokenizer;
};

} // namespace

// Terms ----------------------------------------------------------------------------------------------------

namespace detail
{

std::string EQParserTerm::description() const
{
    return m_token ? m_token->token() : std::string();
}

bool EQParserTerm::resolveWithParser(const EQParser &, int, EQError *)
{
    m_resolved = true;
    return true;
}

EQExpressionPtr EQParserTerm::expressionWithError(EQError *) const
{
    throw std::logic_error("Subclasses must override the -expressionWithError: method");
}

EQExpressionPtr EQNumberTerm::expressionWithError(EQError *) const
{
    return EQExpression::numberExpressionWithNumber(m_token->numberValue());
}

EQExpressionPtr EQVariableTerm::expressionWithError(EQError *error) const
{
    EQExpressionPtr e = EQExpression::variableExpressionWithVariable(m_token->token());
    if (!e) // a quoted variable with an empty name
        reportError(error, makeError(EQMessage::VariableNameTooShort));
    return e;
}

bool EQOperatorTerm::resolveWithParser(const EQParser &parser, int, EQError *error)
{
    // An operator resolved on its own has lost its operands.
    if (operatorArity() != EQOperatorArity::Unary) {
        reportError(error, makeError(EQMessage::MissingOperands, {m_token->token()}));
    } else if (parser.associativityForOperatorFunction(operatorFunction()) == EQOperatorAssociativity::Right) {
        reportError(error, makeError(EQMessage::NoRightOperandUnary, {m_token->token()}));
    } else {
        reportError(error, makeError(EQMessage::NoLeftOperandUnary, {m_token->token()}));
    }
    return false;
}

void EQGroupTerm::addSubterm(EQParserTermPtr term)
{
    m_height = std::max(m_height, term->height() + 1);
    m_subterms.push_back(std::move(term));
}

std::string EQGroupTerm::description() const
{
    std::string text = "(";
    for (const EQParserTermPtr &term : m_subterms)
        text += term->description();
    text += ')';
    return text;
}

std::string EQFunctionTerm::description() const
{
    std::string text = m_function + "(";
    for (size_t i = 0; i < m_subterms.size(); ++i) {
        if (i)
            text += ',';
        text += m_subterms[i]->description();
    }
    text += ')';
    return text;
}

bool EQFunctionTerm::resolveWithParser(const EQParser &parser, int level, EQError *error)
{
    if (m_resolved)
        return true;
    if (level > kEQMaxNestingDepth) {
        reportError(error, nestingError());
        return false;
    }
    for (EQParserTermPtr &argument : m_subterms) {
        if (!argument->resolveWithParser(parser, level + 1, error))
            return false;
    }
    m_resolved = true;
    return true;
}

bool EQGroupTerm::resolveWithParser(const EQParser &parser, int level, EQError *error)
{
    if (m_resolved)
        return true;
    if (level > kEQMaxNestingDepth) {
        reportError(error, nestingError());
        return false;
    }
    if (!reduce(parser, error))
        return false;
    if (m_subterms.size() == 1 && !m_subterms.front()->resolveWithParser(parser, level + 1, error))
        return false;
    m_resolved = true;
    return true;
}

bool EQGroupTerm::reduce(const EQParser &parser, EQError *error)
{
    const int n = int(m_subterms.size());
    if (n < 2)
        return true;
    // The terms as a linked list, and the operator terms in buckets of equal precedence (highest first),
    // each in list order: choosing the operator to reduce is then cheap even for very long groups.
    std::vector<EQParserTermPtr> items = std::move(m_subterms);
    m_subterms.clear();
    std::vector<int> prev(size_t(n), -1);
    std::vector<int> next(size_t(n), -1);
    for (int i = 0; i < n; ++i) {
        prev[size_t(i)] = i - 1;
        next[size_t(i)] = i + 1 < n ? i + 1 : -1;
    }
    int head = 0;
    struct Bucket {
        long precedence;
        std::vector<int> positions;
        size_t front = 0;
        size_t back = 0; // one past the last candidate
        int live = 0;
    };
    std::vector<std::pair<long, int>> operators;
    for (int i = 0; i < n; ++i) {
        if (items[size_t(i)]->type() == EQTermType::Operator)
            operators.emplace_back(static_cast<EQOperatorTerm &>(*items[size_t(i)]).operatorPrecedence(), i);
    }
    std::sort(operators.begin(), operators.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::vector<Bucket> buckets;
    std::vector<int> bucketOf(size_t(n), -1);
    for (const auto &[precedence, position] : operators) {
        if (buckets.empty() || buckets.back().precedence != precedence)
            buckets.push_back(Bucket {precedence, {}, 0, 0, 0});
        buckets.back().positions.push_back(position);
        buckets.back().live++;
        bucketOf[size_t(position)] = int(buckets.size() - 1);
    }
    for (Bucket &bucket : buckets)
        bucket.back = bucket.positions.size();
    const auto isLiveOperator = [&](int i) { return bucketOf[size_t(i)] >= 0; };
    const auto retire = [&](int i) {
        // The term at i leaves the operator buckets (reduced, or taken as an operand).
        if (bucketOf[size_t(i)] >= 0) {
            buckets[size_t(bucketOf[size_t(i)])].live--;
            bucketOf[size_t(i)] = -1;
        }
    };
    const auto unlink = [&](int i) {
        retire(i);
        if (prev[size_t(i)] >= 0)
            next[size_t(prev[size_t(i)])] = next[size_t(i)];
        else
            head = next[size_t(i)];
        if (next[size_t(i)] >= 0)
            prev[size_t(next[size_t(i)])] = prev[size_t(i)];
    };
    const auto operatorAt = [&](int i) -> EQOperatorTerm & { return static_cast<EQOperatorTerm &>(*items[size_t(i)]); };
    const auto restore = [&] {
        for (int i = head; i >= 0; i = next[size_t(i)])
            m_subterms.push_back(std::move(items[size_t(i)]));
    };
    const auto fail = [&](EQError e) {
        reportError(error, std::move(e));
        restore();
        return false;
    };
    const auto makeFunction = [&](int at, std::vector<int> operands) -> bool {
        auto function = std::make_unique<EQFunctionTerm>(items[size_t(at)]->token(), operatorAt(at).operatorFunction());
        for (int operand : operands)
            function->addSubterm(std::move(items[size_t(operand)]));
        for (int operand : operands)
            unlink(operand);
        retire(at);
        const bool tooDeep = function->height() > kEQMaxNestingDepth;
        items[size_t(at)] = std::move(function);
        return !tooDeep;
    };

    int count = n;
    size_t current = 0;
    while (count >= 2) {
        while (current < buckets.size() && buckets[current].live == 0)
            ++current;
        if (current >= buckets.size()) {
            std::string text = "(";
            for (int i = head; i >= 0; i = next[size_t(i)])
                text += items[size_t(i)]->description();
            text += ')';
            return fail(makeError(EQMessage::InvalidFormat, {text}));
        }
        Bucket &bucket = buckets[current];
        while (!isLiveOperator(bucket.positions[bucket.front]))
            ++bucket.front;
        int i = bucket.positions[bucket.front];
        if (bucket.live >= 2
            && parser.associativityForOperatorFunction(operatorAt(i).operatorFunction())
                == EQOperatorAssociativity::Right) {
            while (!isLiveOperator(bucket.positions[bucket.back - 1]))
                --bucket.back;
            i = bucket.positions[bucket.back - 1];
        }
        EQOperatorTerm &op = operatorAt(i);
        const std::string &text = op.token()->token();
        const int left = prev[size_t(i)];
        const int right = next[size_t(i)];
        switch (op.operatorArity()) {
        case EQOperatorArity::Unknown:
            return fail(makeError(EQMessage::UnknownArity, {text}));
        case EQOperatorArity::Binary: {
            if (left < 0)
                return fail(makeError(EQMessage::NoLeftOperandBinary, {text}));
            if (right < 0)
                return fail(makeError(EQMessage::NoRightOperandBinary, {text}));
            int operand = right;
            const auto isUnaryOperator = [&](int k) {
                return items[size_t(k)]->type() == EQTermType::Operator
                    && operatorAt(k).operatorArity() == EQOperatorArity::Unary;
            };
            if (isUnaryOperator(right)) {
                // A run of prefix operators and its operand become one group: the right operand.
                int last = right;
                int end = right;
                while (end >= 0 && isUnaryOperator(end)) {
                    last = end;
                    end = next[size_t(end)];
                }
                if (end < 0)
                    return fail(makeError(EQMessage::NoRightOperandUnary, {items[size_t(last)]->token()->token()}));
                auto group = std::make_unique<EQGroupTerm>();
                int k = right;
                for (;;) {
                    const int following = next[size_t(k)];
                    group->addSubterm(std::move(items[size_t(k)]));
                    if (k != right)
                        unlink(k);
                    else
                        retire(k);
                    --count;
                    if (k == end)
                        break;
                    k = following;
                }
                ++count;
                items[size_t(right)] = std::move(group);
                operand = right;
            }
            if (!makeFunction(i, {left, operand}))
                return fail(nestingError());
            count -= 2;
            break;
        }
        case EQOperatorArity::Unary:
            if (parser.associativityForOperatorFunction(op.operatorFunction()) == EQOperatorAssociativity::Right) {
                if (right < 0)
                    return fail(makeError(EQMessage::NoRightOperandUnary, {text}));
                if (!makeFunction(i, {right}))
                    return fail(nestingError());
            } else {
                if (left < 0)
                    return fail(makeError(EQMessage::NoLeftOperandUnary, {text}));
                if (!makeFunction(i, {left}))
                    return fail(nestingError());
            }
            --count;
            break;
        }
    }
    restore();
    m_height = 1;
    for (const EQParserTermPtr &term : m_subterms)
        m_height = std::max(m_height, term->height() + 1);
    return true;
}

EQExpressionPtr EQGroupTerm::expressionWithError(EQError *error) const
{
    if (m_subterms.size() != 1) {
        reportError(error, makeError(EQMessage::UnableToCreateExpression, {description()}));
        return nullptr;
    }
    return m_subterms.front()->expressionWithError(error);
}

EQExpressionPtr EQFunctionTerm::expressionWithError(EQError *error) const
{
    std::vector<EQExpressionPtr> arguments;
    arguments.reserve(m_subterms.size());
    for (const EQParserTermPtr &term : m_subterms) {
        EQExpressionPtr argument = term->expressionWithError(error);
        if (!argument)
            return nullptr;
        arguments.push_back(std::move(argument));
    }
    return EQExpression::functionExpressionWithFunction(m_function, std::move(arguments), error);
}

} // namespace detail

// Parser ---------------------------------------------------------------------------------------------------

EQParser::EQParser(std::shared_ptr<EQMathStringTokenizer> tokenizer)
    : m_tokenizer(std::move(tokenizer)), m_operatorSet(m_tokenizer->operatorSet())
{
}

std::unique_ptr<EQParser> EQParser::parserWithString(std::string_view string, EQError *error)
{
    std::shared_ptr<EQMathStringTokenizer> tokenizer = EQMathStringTokenizer::tokenizerWithString(string, error);
    if (!tokenizer)
        return nullptr;
    return std::unique_ptr<EQParser>(new EQParser(std::move(tokenizer)));
}

std::unique_ptr<EQParser> EQParser::parserWithTokenizer(std::shared_ptr<EQMathStringTokenizer> tokenizer, EQError *)
{
    if (!tokenizer)
        return nullptr;
    return std::unique_ptr<EQParser>(new EQParser(std::move(tokenizer)));
}

EQOperatorAssociativity EQParser::associativityForOperatorFunction(const std::string &function) const
{
    const EQMathOperatorPtr op = m_operatorSet->operatorForFunction(function);
    return op ? op->associativity() : EQOperatorAssociativity::Left;
}

EQExpressionPtr EQParser::parsedExpressionWithError(EQError *error)
{
    m_tokenizer->reset();
    EQError local;
    TermBuilder builder(*m_tokenizer);
    std::unique_ptr<EQGroupTerm> root = builder.root(&local);
    if (!root || !root->resolveWithParser(*this, 0, &local)) {
        reportError(error, std::move(local));
        return nullptr;
    }
    EQExpressionPtr expression = root->expressionWithError(&local);
    if (!expression)
        reportError(error, std::move(local));
    return expression;
}

EQExpressionPtr EQExpression::expressionFromString(std::string_view string, EQError *error)
{
    std::unique_ptr<EQParser> parser = EQParser::parserWithString(string, error);
    return parser ? parser->parsedExpressionWithError(error) : nullptr;
}

} // namespace eq
