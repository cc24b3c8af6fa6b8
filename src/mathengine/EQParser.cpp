/*
 * Parses a tokenized expression in three passes. TermBuilder groups the token stream into a tree
 * of group, function, number, variable and operator terms by parentheses alone. resolveWithParser
 * reduces each group's flat list by operator precedence and associativity into function terms.
 * expressionOfTerms then builds the expression bottom-up. Terms live in an arena that exists only
 * during parsedExpressionWithError, reached through termArena() while it runs. Depth is bounded by
 * kEQMaxNestingDepth in every pass, and the walks over reduced operator chains use explicit stacks
 * rather than recursion.
 */
#include "EQParser.h"

#include "detail/EQExpressionNodes.h"
#include "detail/EQParserTerms.h"
#include "detail/EQSmallStack.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace eq
{

using namespace detail;

namespace
{

// The message carries the limit as text; readFunction recognises a nesting failure by comparing
// against a freshly made copy of this message.
EQError nestingError()
{
    return makeError(EQMessage::NestingTooDeep, {std::to_string(kEQMaxNestingDepth)});
}

// A null token gives false, so callers can pass peekNextObject() directly at the end of the
// stream.
bool isOperatorWithRole(const EQMathStringToken *token, EQMathOperator::Role role)
{
    return token && token->tokenType() == EQTokenType::Operator && token->operatorRole() == role;
}

// Builds the term tree from the token stream (one token of look-ahead).
class TermBuilder
{
public:
    TermBuilder(EQMathStringTokenizer &tokenizer, EQTermArena &arena) : m_tokenizer(tokenizer), m_arena(arena) { }

    // Reads top-level terms until the stream ends. A ")" with no "(" is not an error here:
    // readTerm makes it an ordinary operator term.
    EQGroupTerm *root(EQError *error)
    {
        // Empty input leaves this group empty; expressionOfTerms later rejects it with
        // UnableToCreateExpression and the text "()".
        auto *group = m_arena.make<EQGroupTerm>(m_arena.resource());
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
        // The terms made below keep pointers into the tokenizer's token vector, which the parser's
        // shared tokenizer keeps alive for the whole parse.
        const EQMathStringToken *token = m_tokenizer.nextObject();
        if (!token) {
            reportError(error, makeError(EQMessage::NilToken));
            return nullptr;
        }
        switch (token->tokenType()) {
        case EQTokenType::Number:
            return m_arena.make<EQNumberTerm>(token);
        case EQTokenType::Variable:
            return m_arena.make<EQVariableTerm>(token);
        case EQTokenType::Function:
            return readFunction(token, level, error);
        case EQTokenType::Operator:
            break;
        }
        // "(" is read at the caller's level and its body one level deeper. For "((1))",
        // readGroupBody runs at levels 1 and then 2.
        if (isOperatorWithRole(token, EQMathOperator::Role::OpenParen)) {
            auto *group = m_arena.make<EQGroupTerm>(m_arena.resource());
            if (!readGroupBody(*group, level, error))
                return nullptr;
            return group;
        }
        return m_arena.make<EQOperatorTerm>(token);
    }

    // Reads terms up to the matching ")" (the "(" is already consumed).
    bool readGroupBody(EQGroupTerm &group, int level, EQError *error)
    {
        // Checked before anything is consumed, so the depth limit stops the recursion of readTerm
        // and readGroupBody.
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
            // The ")" is consumed and dropped, so no parenthesis operator ever appears among a
            // group's terms.
            if (isOperatorWithRole(next, EQMathOperator::Role::CloseParen)) {
                m_tokenizer.nextObject();
                return true;
            }
            EQParserTermPtr term = readTerm(level + 1, error);
            if (!term)
                return false;
            group.addSubterm(std::move(term));
        }
    }

    // A function token must be followed by "("; the tokenizer gives a bare name an empty list, so
    // this is "name()" at the least.
    EQParserTermPtr readFunction(const EQMathStringToken *name, int level, EQError *error)
    {
        auto *function = m_arena.make<EQFunctionTerm>(m_arena.resource(), name, name->token());
        // A temporary on the stack: its subterms are moved out into the function or into arena
        // groups below, and only arena terms outlive this call.
        EQGroupTerm group(m_arena.resource());
        // Kept local so that any failure other than nesting can be replaced by the
        // function-specific message.
        EQError groupError;
        const bool opened = isOperatorWithRole(m_tokenizer.peekNextObject(), EQMathOperator::Role::OpenParen);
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
        std::pmr::vector<EQParserTermPtr> piece(m_arena.resource());
        // For "f(a,,b)" the pieces are [a], [] and [b], giving the arguments a, an empty group,
        // and b. For "f(a,)" the empty final piece is dropped, leaving one argument. "f()" gets no
        // arguments. "f(1+2)" gets one group of three terms, which is reduced later.
        const auto flush = [&](bool final) {
            if (piece.size() == 1) {
                function->addSubterm(std::move(piece.front()));
            } else if (piece.size() > 1 || !final) {
                auto *argument = m_arena.make<EQGroupTerm>(m_arena.resource());
                for (EQParserTermPtr &term : piece)
                    argument->addSubterm(std::move(term));
                function->addSubterm(std::move(argument));
            }
            piece.clear();
        };
        for (EQParserTermPtr &term : group.subterms()) {
            if (term->type() == EQTermType::Operator && term->token()->operatorRole() == EQMathOperator::Role::Comma)
                flush(false);
            else
                piece.push_back(std::move(term));
        }
        flush(true);
        // Computed after all arguments are in, because the height rule depends on whether there
        // are exactly two.
        function->computeHeight();
        return function;
    }

    EQMathStringTokenizer &m_tokenizer;
    EQTermArena &m_arena;
};

} // namespace

// Terms ----------------------------------------------------------------------------------------------------

namespace detail
{

// Terms without a token describe as the empty string; groups and functions use describeTerms
// instead.
std::string EQParserTerm::description() const
{
    return m_token ? m_token->token() : std::string();
}

// This throws an exception instead of reporting through `error`, so a term type without an
// override escapes parsedExpressionWithError as a logic_error.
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
    // Null when the variable name is refused. This is reported as too short because only a quoted
    // variable can reach here with an empty name.
    EQExpressionPtr e = EQExpression::variableExpressionWithVariable(m_token->token());
    if (!e) // a quoted variable with an empty name
        reportError(error, makeError(EQMessage::VariableNameTooShort));
    return e;
}

// Always returns false, so resolveWithParser can return the result directly. Non-unary operators
// lack operands. A right-associative unary (prefix) operator lacks its right operand. Any other
// unary operator lacks its left one.
bool EQOperatorTerm::reportMissingOperands(const EQParser &parser, EQError *error) const
{
    if (operatorArity() != EQOperatorArity::Unary) {
        reportError(error, makeError(EQMessage::MissingOperands, {m_token->token()}));
    } else if (parser.associativityForOperatorFunction(operatorFunction()) == EQOperatorAssociativity::Right) {
        reportError(error, makeError(EQMessage::NoRightOperandUnary, {m_token->token()}));
    } else {
        reportError(error, makeError(EQMessage::NoLeftOperandUnary, {m_token->token()}));
    }
    return false;
}

// The walks over the term tree below keep their own stacks: a reduced operator chain is a left-deep tree of
// function terms, as long as the chain.

bool EQParserTerm::resolveWithParser(const EQParser &parser, int level, EQError *error)
{
    // In the order of a recursive descent: a group reduces, then its remaining term resolves one level down; a
    // function term's arguments resolve in order, one level down (the first of exactly two at the same level).
    EQSmallStack<std::pair<EQParserTerm *, int>, 32> pending;
    // Items are term and nesting level; pushing a function's arguments in reverse makes the first
    // argument resolve first, so the first error matches a recursive descent.
    pending.push({this, level});
    while (!pending.empty()) {
        const auto [term, termLevel] = pending.pop();
        // A term already resolved is skipped, so a term is not resolved twice.
        if (term->m_resolved)
            continue;
        switch (term->m_type) {
        case EQTermType::Number:
        case EQTermType::Variable:
            break;
        case EQTermType::Operator:
            return static_cast<const EQOperatorTerm &>(*term).reportMissingOperands(parser, error);
        case EQTermType::Group: {
            if (termLevel > kEQMaxNestingDepth) {
                reportError(error, nestingError());
                return false;
            }
            auto &group = static_cast<EQGroupTerm &>(*term);
            // On success a group holds at most one term. That term resolves one level deeper, and
            // an empty group pushes nothing.
            if (!group.reduce(parser, error))
                return false;
            if (group.subterms().size() == 1)
                pending.push({group.subterms().front(), termLevel + 1});
            break;
        }
        case EQTermType::Function: {
            if (termLevel > kEQMaxNestingDepth) {
                reportError(error, nestingError());
                return false;
            }
            const auto &arguments = static_cast<EQFunctionTerm &>(*term).subterms();
            // The left operand of a two-argument function keeps the same level, so a left-deep
            // chain such as a+b+c+… does not count as nesting; this matches computeHeight.
            for (size_t i = arguments.size(); i-- > 0;)
                pending.push({arguments[i], termLevel + (i == 0 && arguments.size() == 2 ? 0 : 1)});
            break;
        }
        }
        term->m_resolved = true;
    }
    return true;
}

namespace
{

// A group is "(…)" with its terms' texts concatenated, a function "name(…)" with its arguments' texts joined by
// ",", and any other term its own text.
std::string describeTerms(const EQParserTerm &root)
{
    // Writes the term tree as text without recursion. For a group holding 1, an operator "+" and
    // f(a,b), the result is "(1+f(a,b))".
    std::string out;
    struct Open {
        const EQGroupTerm *group;
        size_t next;
    };
    EQSmallStack<Open, 32> open;
    const auto enter = [&](const EQParserTerm &term) {
        if (term.type() == EQTermType::Function) {
            out += static_cast<const EQFunctionTerm &>(term).function();
            out += '(';
        } else if (term.type() == EQTermType::Group) {
            out += '(';
        } else {
            out += term.description();
            return;
        }
        // Functions are walked through the same group cast, since both are entered as containers
        // of subterms.
        open.push({static_cast<const EQGroupTerm *>(&term), 0});
    };
    enter(root);
    while (!open.empty()) {
        Open &top = open.top();
        if (top.next == top.group->subterms().size()) {
            out += ')';
            open.pop();
            continue;
        }
        // A comma is written only between a function's arguments; a group's terms are written back
        // to back.
        if (top.next > 0 && top.group->type() == EQTermType::Function)
            out += ',';
        const EQParserTerm &next = *top.group->subterms()[top.next++];
        enter(next);
    }
    return out;
}

// The expression of a resolved term tree, built bottom-up; the first error (in the order of a recursive
// descent) ends it.
EQExpressionPtr expressionOfTerms(const EQParserTerm &root, EQError *error)
{
    // Finished expressions in walk order. Each open function records in firstDone where its own
    // argument results begin.
    std::vector<EQExpressionPtr> done;
    done.reserve(16);
    struct Open {
        const EQFunctionTerm *function;
        size_t next;
        size_t firstDone;
    };
    EQSmallStack<Open, 32> open;
    // A group stands for its one remaining term; a leaf gives its expression; a function waits for its arguments.
    const auto enter = [&](const EQParserTerm *term) -> bool {
        // A group of one term is unwrapped, including nested ones such as ((x)). A group of zero
        // or several terms cannot become an expression, and it is reported with its text.
        while (term->type() == EQTermType::Group) {
            const auto &subterms = static_cast<const EQGroupTerm &>(*term).subterms();
            if (subterms.size() != 1) {
                reportError(error, makeError(EQMessage::UnableToCreateExpression, {describeTerms(*term)}));
                return false;
            }
            term = subterms.front();
        }
        if (term->type() == EQTermType::Function) {
            // Functions are not built on entry. Their arguments are entered one by one from the
            // loop below, and the function is built once all its results are on `done`.
            open.push({static_cast<const EQFunctionTerm *>(term), 0, done.size()});
            return true;
        }
        EQExpressionPtr e = term->expressionWithError(error);
        if (!e)
            return false;
        done.push_back(std::move(e));
        return true;
    };
    if (!enter(&root))
        return nullptr;
    while (!open.empty()) {
        Open &top = open.top();
        if (top.next < top.function->subterms().size()) {
            const EQParserTerm *argument = top.function->subterms()[top.next++];
            if (!enter(argument))
                return nullptr;
            continue;
        }
        // The arguments are the results from firstDone to the end, in order; they are moved out
        // and `done` is cut back before the function's own result is pushed.
        std::vector<EQExpressionPtr> arguments(
            std::make_move_iterator(done.begin() + std::ptrdiff_t(top.firstDone)), std::make_move_iterator(done.end()));
        done.resize(top.firstDone);
        const int index = top.function->standardIndex();
        // Functions without a standard index are looked up by name. The others are built directly
        // from the index that makeFunction recorded.
        EQExpressionPtr e = index == EQMathOperator::kFunctionNotLowercase
            ? EQExpression::functionExpressionWithFunction(top.function->function(), std::move(arguments), error)
            : makeFunctionExpression(top.function->function(), index, std::move(arguments), error);
        if (!e)
            return nullptr;
        // Popped only after the function is built, because `top` refers into the stack.
        open.pop();
        done.push_back(std::move(e));
    }
    // Every function has been collapsed, so `done` holds exactly the root's expression here.
    return std::move(done.back());
}

} // namespace

// A group stands one level above its tallest subterm. Room for four terms is reserved on the first
// add.
void EQGroupTerm::addSubterm(EQParserTermPtr term)
{
    if (m_subterms.empty())
        m_subterms.reserve(4);
    m_height = std::max(m_height, term->height() + 1);
    m_subterms.push_back(std::move(term));
}

std::string EQGroupTerm::description() const
{
    return describeTerms(*this);
}

// Height is at least 1. For f(x, y) it is max(h(x), h(y)+1). Nesting a binary function on the
// left, as in f(f(x,y),z) with leaves of height L, keeps the height at L+1 instead of growing with
// the chain.
void EQFunctionTerm::computeHeight()
{
    m_height = 1;
    for (size_t i = 0; i < m_subterms.size(); ++i)
        m_height = std::max(m_height, m_subterms[i]->height() + (i == 0 && m_subterms.size() == 2 ? 0 : 1));
}

bool EQGroupTerm::reduce(const EQParser &parser, EQError *error)
{
    // Zero or one term needs no operator reduction.
    const int n = int(m_subterms.size());
    if (n < 2)
        return true;
    // The terms as a linked list over `items`. Choosing the operator to reduce scans the list in short groups;
    // long groups keep their operator terms in buckets of equal precedence (highest first), each in list
    // order, so that a megabyte of input does not take quadratic time.
    std::pmr::vector<EQParserTermPtr> &items = m_subterms;
    // Lists of up to 32 terms keep their links on the stack and use a linear scan to choose
    // operators; longer lists allocate links and use precedence buckets.
    constexpr int kInline = 32;
    std::array<int, 3 * kInline> inlineLinks;
    std::vector<int> manyLinks;
    int *links = inlineLinks.data();
    if (n > kInline) {
        manyLinks.resize(size_t(3 * n));
        links = manyLinks.data();
    }
    int *prev = links;
    int *next = links + n;
    int *bucketOf = links + 2 * n; // bucket index of a live operator term, -1 for other terms
    for (int i = 0; i < n; ++i) {
        prev[i] = i - 1;
        next[i] = i + 1 < n ? i + 1 : -1;
        // 0 marks a live operator for the linear scan; with buckets it is overwritten by the
        // bucket index below.
        bucketOf[i] = items[size_t(i)]->type() == EQTermType::Operator ? 0 : -1;
    }
    int head = 0;
    const auto operatorAt = [&](int i) -> EQOperatorTerm & { return static_cast<EQOperatorTerm &>(*items[size_t(i)]); };

    struct Bucket {
        long precedence;
        std::vector<int> positions;
        size_t front = 0;
        size_t back = 0; // one past the last candidate
        int live = 0;
    };
    std::vector<Bucket> buckets;
    const bool useBuckets = n > kInline;
    if (useBuckets) {
        std::vector<std::pair<long, int>> operators;
        for (int i = 0; i < n; ++i) {
            if (bucketOf[i] >= 0)
                operators.emplace_back(operatorAt(i).operatorPrecedence(), i);
        }
        // Highest precedence first, and within one precedence in list order, so each bucket's
        // positions run left to right.
        std::sort(operators.begin(), operators.end(), [](const auto &a, const auto &b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        for (const auto &[precedence, position] : operators) {
            if (buckets.empty() || buckets.back().precedence != precedence)
                buckets.push_back(Bucket {precedence, {}, 0, 0, 0});
            buckets.back().positions.push_back(position);
            buckets.back().live++;
            bucketOf[position] = int(buckets.size() - 1);
        }
        for (Bucket &bucket : buckets)
            bucket.back = bucket.positions.size();
    }
    // Live counts only ever fall and no operator term is ever added, which lets choose() move
    // currentBucket forward only.
    const auto retire = [&](int i) {
        // The term at i is no longer an operator of this list (reduced, or taken as an operand).
        if (bucketOf[i] >= 0) {
            if (useBuckets)
                buckets[size_t(bucketOf[i])].live--;
            bucketOf[i] = -1;
        }
    };
    const auto unlink = [&](int i) {
        retire(i);
        if (prev[i] >= 0)
            next[prev[i]] = next[i];
        else
            head = next[i];
        if (next[i] >= 0)
            prev[next[i]] = prev[i];
    };
    // Unlinked slots hold moved-from pointers. Compacting the live terms keeps the group a valid
    // list even after a failure partway through.
    const auto restore = [&] {
        // Compact the live terms, in order, to the front of the list.
        size_t out = 0;
        for (int i = head; i >= 0; i = next[i]) {
            if (size_t(i) != out)
                items[out] = std::move(items[size_t(i)]);
            ++out;
        }
        items.resize(out);
    };
    const auto fail = [&](EQError e) {
        reportError(error, std::move(e));
        restore();
        return false;
    };
    // Looked up in the set once per run of operators with the same function (the same string object).
    const std::string *lastFunction = nullptr;
    bool lastIsRight = false;
    const auto isRightAssociative = [&](int i) {
        const std::string &function = operatorAt(i).operatorFunction();
        if (&function != lastFunction) {
            lastFunction = &function;
            lastIsRight = parser.associativityForOperatorFunction(function) == EQOperatorAssociativity::Right;
        }
        return lastIsRight;
    };
    // The operator to reduce: of highest precedence, the leftmost, or the rightmost of several right-associative
    // ones. -1 when the list holds no operator.
    size_t currentBucket = 0;
    const auto choose = [&]() -> int {
        if (useBuckets) {
            while (currentBucket < buckets.size() && buckets[currentBucket].live == 0)
                ++currentBucket;
            if (currentBucket >= buckets.size())
                return -1;
            Bucket &bucket = buckets[currentBucket];
            // Retired positions are skipped from the front and the back. They stay skipped because
            // a term never becomes an operator again, and live > 0 guarantees a live position
            // exists.
            while (bucketOf[bucket.positions[bucket.front]] < 0)
                ++bucket.front;
            const int leftmost = bucket.positions[bucket.front];
            // The leftmost operator decides the associativity. For a, b, c joined by a
            // right-associative ∘, the second ∘ is reduced first, giving a ∘ (b ∘ c).
            if (bucket.live < 2 || !isRightAssociative(leftmost))
                return leftmost;
            while (bucketOf[bucket.positions[bucket.back - 1]] < 0)
                --bucket.back;
            return bucket.positions[bucket.back - 1];
        }
        int leftmost = -1;
        int rightmost = -1;
        long best = 0;
        int count = 0;
        // The linear scan that replaces buckets for short lists. It finds the highest precedence
        // and the leftmost and rightmost live operator having it.
        for (int i = head; i >= 0; i = next[i]) {
            if (bucketOf[i] < 0)
                continue;
            const long precedence = operatorAt(i).operatorPrecedence();
            if (leftmost < 0 || precedence > best) {
                leftmost = rightmost = i;
                best = precedence;
                count = 1;
            } else if (precedence == best) {
                rightmost = i;
                ++count;
            }
        }
        if (count >= 2 && isRightAssociative(leftmost))
            return rightmost;
        return leftmost;
    };
    // Replaces the operator at `at` by a function term over one or two operands.
    const auto makeFunction = [&](int at, int first, int second) -> bool {
        const EQMathStringToken *token = items[size_t(at)]->token();
        auto *function = parser.termArena().make<EQFunctionTerm>(parser.termArena().resource(),
            token,
            token->operatorFunction(),
            token->operatorInfo() && !token->isAmbiguous() ? token->operatorInfo()->standardFunctionIndex()
                                                           : EQMathOperator::kFunctionNotLowercase);
        function->addSubterm(std::move(items[size_t(first)]));
        if (second >= 0)
            function->addSubterm(std::move(items[size_t(second)]));
        function->computeHeight();
        unlink(first);
        if (second >= 0)
            unlink(second);
        retire(at);
        // Read before the move. The function is stored even when too deep, so restore() keeps the
        // list consistent when the caller fails.
        const bool tooDeep = function->height() > kEQMaxNestingDepth;
        items[size_t(at)] = std::move(function);
        return !tooDeep;
    };
    const auto isUnaryOperator = [&](int k) {
        return items[size_t(k)]->type() == EQTermType::Operator
            && operatorAt(k).operatorArity() == EQOperatorArity::Unary;
    };

    // `count` is the number of live terms. A binary reduction turns three terms into one, a unary
    // reduction two into one, and the loop ends with one term.
    for (int count = n; count >= 2;) {
        const int i = choose();
        // Two or more terms with no operator left, such as two adjacent operands 1 and 2, fail
        // with their texts joined, here "(12)".
        if (i < 0) {
            std::string text = "(";
            for (int k = head; k >= 0; k = next[k])
                text += items[size_t(k)]->description();
            text += ')';
            return fail(makeError(EQMessage::InvalidFormat, {text}));
        }
        EQOperatorTerm &op = operatorAt(i);
        const std::string &text = op.token()->token();
        const int left = prev[i];
        const int right = next[i];
        switch (op.operatorArity()) {
        case EQOperatorArity::Unknown:
            return fail(makeError(EQMessage::UnknownArity, {text}));
        case EQOperatorArity::Binary:
            if (left < 0)
                return fail(makeError(EQMessage::NoLeftOperandBinary, {text}));
            if (right < 0)
                return fail(makeError(EQMessage::NoRightOperandBinary, {text}));
            // The chosen binary operator outranks the prefix operators after it, so their run plus
            // the next operand becomes one group. That group is its complete right operand and is
            // reduced when resolveWithParser visits it.
            if (isUnaryOperator(right)) {
                // A run of prefix operators and its operand become one group: the right operand.
                int last = right;
                int end = right;
                while (end >= 0 && isUnaryOperator(end)) {
                    last = end;
                    end = next[end];
                }
                // The run of unary operators reached the end of the list with no operand, and the
                // last operator of the run is named.
                if (end < 0)
                    return fail(makeError(EQMessage::NoRightOperandUnary, {items[size_t(last)]->token()->token()}));
                auto *group = parser.termArena().make<EQGroupTerm>(parser.termArena().resource());
                for (int k = right;;) {
                    const int following = next[k];
                    group->addSubterm(std::move(items[size_t(k)]));
                    if (k == right) {
                        // The first slot of the run is reused for the group and only loses its
                        // operator status; the other slots are unlinked, and each one lowers
                        // `count`.
                        retire(k);
                    } else {
                        unlink(k);
                        --count;
                    }
                    if (k == end)
                        break;
                    k = following;
                }
                items[size_t(right)] = std::move(group);
            }
            if (!makeFunction(i, left, right))
                return fail(nestingError());
            count -= 2;
            break;
        case EQOperatorArity::Unary:
            // A right-associative unary operator is prefix and takes the term after it; any other
            // unary operator takes the term before it.
            if (parser.associativityForOperatorFunction(op.operatorFunction()) == EQOperatorAssociativity::Right) {
                if (right < 0)
                    return fail(makeError(EQMessage::NoRightOperandUnary, {text}));
                if (!makeFunction(i, right, -1))
                    return fail(nestingError());
            } else {
                if (left < 0)
                    return fail(makeError(EQMessage::NoLeftOperandUnary, {text}));
                if (!makeFunction(i, left, -1))
                    return fail(nestingError());
            }
            --count;
            break;
        }
    }
    // Leaves the single reduced term in place and recomputes the height from it.
    restore();
    m_height = 1;
    for (const EQParserTermPtr &term : m_subterms)
        m_height = std::max(m_height, term->height() + 1);
    return true;
}

EQExpressionPtr EQGroupTerm::expressionWithError(EQError *error) const
{
    return expressionOfTerms(*this, error);
}

} // namespace detail

// Parser ---------------------------------------------------------------------------------------------------

EQParser::EQParser(std::shared_ptr<EQMathStringTokenizer> tokenizer)
    : m_tokenizer(std::move(tokenizer)), m_operatorSet(m_tokenizer->operatorSet())
{
}

// A tokenizing failure has already been written to `error` by the tokenizer.
std::unique_ptr<EQParser> EQParser::parserWithString(std::string_view string, EQError *error)
{
    std::shared_ptr<EQMathStringTokenizer> tokenizer = EQMathStringTokenizer::tokenizerWithString(string, error);
    if (!tokenizer)
        return nullptr;
    return std::unique_ptr<EQParser>(new EQParser(std::move(tokenizer)));
}

// A null tokenizer gives null without setting `error`.
std::unique_ptr<EQParser> EQParser::parserWithTokenizer(std::shared_ptr<EQMathStringTokenizer> tokenizer, EQError *)
{
    if (!tokenizer)
        return nullptr;
    return std::unique_ptr<EQParser>(new EQParser(std::move(tokenizer)));
}

// A function unknown to the operator set counts as left-associative.
EQOperatorAssociativity EQParser::associativityForOperatorFunction(const std::string &function) const
{
    const EQMathOperatorPtr op = m_operatorSet->operatorForFunction(function);
    return op ? op->associativity() : EQOperatorAssociativity::Left;
}

// Rewinds the tokenizer, so the same parser can parse its string again. Errors collect in `local`,
// so only the first one reaches the caller.
EQExpressionPtr EQParser::parsedExpressionWithError(EQError *error)
{
    m_tokenizer->reset();
    EQError local;
    EQTermArena arena;
    m_arena = &arena;
    // Clears m_arena on every return, so termArena() never points at this call's arena after it
    // ends.
    struct ArenaReset {
        EQTermArena *&arena;
        ~ArenaReset() { arena = nullptr; }
    } reset {m_arena};
    TermBuilder builder(*m_tokenizer, arena);
    EQGroupTerm *root = builder.root(&local);
    // Resolution reduces every group in place. The expression is built only from a fully resolved
    // tree.
    if (!root || !root->resolveWithParser(*this, 0, &local)) {
        reportError(error, std::move(local));
        return nullptr;
    }
    // The built expression does not use the terms, which are freed with the arena when this call
    // returns.
    EQExpressionPtr expression = root->expressionWithError(&local);
    if (!expression)
        reportError(error, std::move(local));
    return expression;
}

// Either step may set `error`, and a tokenizing failure skips parsing.
EQExpressionPtr EQExpression::expressionFromString(std::string_view string, EQError *error)
{
    std::unique_ptr<EQParser> parser = EQParser::parserWithString(string, error);
    return parser ? parser->parsedExpressionWithError(error) : nullptr;
}

} // namespace eq
