#include "database/query/parser.h"

#include <cctype>
#include <cstdlib>
#include <limits>

#include "database/query/ole_date.h"

namespace quorvane::database::query {

namespace {

// Words that end an expression or start a clause; they are never bare names.
const char* const kReserved[] = {
    "SELECT", "FROM",  "WHERE", "GROUP",     "ORDER",       "BY",       "HAVING",     "AS",   "ON",
    "JOIN",   "INNER", "LEFT",  "RIGHT",     "OUTER",       "UNION",    "PIVOT",      "TRANSFORM",
    "AND",    "OR",    "NOT",   "XOR",       "EQV",         "IMP",      "MOD",        "LIKE", "IS",
    "IN",     "BETWEEN", "DISTINCT", "DISTINCTROW", "TOP", "PERCENT", "ALL",  "ANY",  "SOME",
    "EXISTS", "INTO",  "PARAMETERS", "WITH", "ASC",   "DESC", "TABLE"};

bool is_reserved(const Token& t) {
  if (t.kind != TokenKind::Word) return false;
  for (const char* w : kReserved)
    if (t.is_word(w)) return true;
  return false;
}

Value number_value(const std::string& text) {
  if (text.size() > 1 && text[0] == '&') {
    const bool hex = text[1] == 'H' || text[1] == 'h';
    std::string digits = text.substr(2);
    const bool long_suffix = !digits.empty() && digits.back() == '&';
    if (long_suffix) digits.pop_back();
    const unsigned long long raw = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 8);
    if (!long_suffix && raw <= 0xFFFF) {
      return Value::from_int(ValueType::Integer, static_cast<std::int16_t>(static_cast<std::uint16_t>(raw)));
    }
    if (raw > 0xFFFFFFFFULL) throw SyntaxError("number too large", 0);
    return Value::from_int(ValueType::Long, static_cast<std::int32_t>(static_cast<std::uint32_t>(raw)));
  }
  const bool integral = text.find_first_of(".eE") == std::string::npos;
  if (integral && text.size() <= 10) {
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v <= std::numeric_limits<std::int32_t>::max()) return Value::from_int(ValueType::Long, v);
  }
  return Value::from_real(ValueType::Double, std::strtod(text.c_str(), nullptr));
}

// How deeply expressions may nest (parentheses, function arguments, unary operators,
// subqueries): far beyond any query a person writes, and well within the stack.
constexpr int kMaxDepth = 200;

class Parser {
 public:
  explicit Parser(const std::string& text, int depth = 0) : tokens_(tokenize(text)), depth_(depth) {}

  ExprPtr whole_expression() {
    ExprPtr e = expression();
    expect_end();
    return e;
  }

  Statement whole_statement() {
    Statement s;
    if (peek().is_word("PARAMETERS")) {
      next();
      s.parameters = parameters();
    }
    if (peek().is_word("TRANSFORM")) {
      next();
      auto q = std::make_shared<QueryExpression>();
      SelectItem transform;
      transform.expr = expression();
      if (accept_word("AS")) transform.alias = name_word();
      SelectCore core = select_core();
      core.crosstab = true;
      core.transform = transform;
      expect_word("PIVOT");
      core.pivot = comparison_operand();
      if (accept_word("IN")) core.pivot_in = paren_list();
      q->parts.push_back(std::move(core));
      s.query = q;
    } else {
      s.query = union_query();
    }
    accept_symbol(";");
    if (accept_word("WITH")) {
      expect_word("OWNERACCESS");
      expect_word("OPTION");
    }
    accept_symbol(";");
    expect_end();
    return s;
  }

 private:
  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  int depth_ = 0;

  // Counts one level of nesting for as long as it lives.
  struct Nesting {
    Parser& p;
    explicit Nesting(Parser& parser) : p(parser) {
      if (++p.depth_ > kMaxDepth) {
        --p.depth_;
        throw SyntaxError("expression nested too deeply", p.peek().offset);
      }
    }
    ~Nesting() { --p.depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
  };

  const Token& peek(std::size_t ahead = 0) const {
    const std::size_t i = pos_ + ahead;
    return i < tokens_.size() ? tokens_[i] : tokens_.back();
  }
  const Token& next() {
    const Token& t = peek();
    if (pos_ < tokens_.size() - 1) ++pos_;
    return t;
  }
  [[noreturn]] void fail(const std::string& what) const { throw SyntaxError(what, peek().offset); }
  bool accept_word(const char* w) {
    if (!peek().is_word(w)) return false;
    next();
    return true;
  }
  bool accept_symbol(const char* s) {
    if (!peek().is_symbol(s)) return false;
    next();
    return true;
  }
  void expect_word(const char* w) {
    if (!accept_word(w)) fail(std::string("expected ") + w);
  }
  void expect_symbol(const char* s) {
    if (!accept_symbol(s)) fail(std::string("expected ") + s);
  }
  void expect_end() const {
    if (peek().kind != TokenKind::End) fail("unexpected text");
  }

  // A name as written: a bracketed name or a word that is not reserved.
  std::string name_word() {
    const Token& t = peek();
    if (t.kind == TokenKind::Bracketed || (t.kind == TokenKind::Word && !is_reserved(t))) return next().text;
    if (t.kind == TokenKind::String) return next().text;
    fail("expected a name");
  }

  std::vector<ParameterDecl> parameters() {
    std::vector<ParameterDecl> out;
    do {
      ParameterDecl p;
      if (peek().kind != TokenKind::Bracketed && peek().kind != TokenKind::Word) fail("expected a parameter name");
      const bool one_part = !peek(1).is_symbol("!") && !peek(1).is_symbol(".");
      if (one_part) {
        p.name = next().text;
      } else {
        // A reference such as [Forms]![Sales Dialog]![Start]: kept as written, each part bracketed.
        p.name = "[" + next().text + "]";
        while (peek().is_symbol("!") || peek().is_symbol(".")) {
          const std::string separator = next().text;
          if (peek().kind != TokenKind::Bracketed && peek().kind != TokenKind::Word) fail("expected a parameter name");
          p.name += separator + "[" + next().text + "]";
        }
      }
      if (peek().kind == TokenKind::Word) p.type = next().text;
      if (accept_symbol("(")) {
        while (!peek().is_symbol(")") && peek().kind != TokenKind::End) next();
        expect_symbol(")");
      }
      out.push_back(p);
    } while (accept_symbol(","));
    expect_symbol(";");
    return out;
  }

  // ---- statements ----

  QueryPtr union_query() {
    Nesting n(*this);
    auto q = std::make_shared<QueryExpression>();
    union_term(*q);
    while (accept_word("UNION")) {
      const bool all = accept_word("ALL");
      q->union_all.push_back(all);
      union_term(*q);  // a parenthesised union inside a union reads left to right
    }
    if (q->parts.size() > 1) {
      SelectCore& last = q->parts.back();
      if (!last.order_by.empty()) {
        q->order_by = std::move(last.order_by);
        last.order_by.clear();
      }
    }
    if (accept_word("ORDER")) {
      expect_word("BY");
      auto items = order_list();
      if (q->parts.size() > 1) {
        q->order_by = std::move(items);
      } else {
        q->parts.back().order_by = std::move(items);
      }
    }
    return q;
  }

  void union_term(QueryExpression& q) {
    if (peek().is_symbol("(")) {
      next();
      QueryPtr inner = union_query();
      expect_symbol(")");
      if (q.parts.size() != q.union_all.size() && !q.parts.empty()) fail("misplaced union");
      for (std::size_t i = 0; i < inner->parts.size(); ++i) {
        if (i > 0) q.union_all.push_back(inner->union_all[i - 1]);
        q.parts.push_back(inner->parts[i]);
      }
      if (!inner->order_by.empty()) q.order_by = inner->order_by;
      return;
    }
    if (accept_word("TABLE")) {
      SelectCore core;
      core.columns.push_back(SelectItem{make_star({}), {}});
      TableRef t;
      t.name = name_word();
      core.from.push_back(t);
      q.parts.push_back(std::move(core));
      return;
    }
    q.parts.push_back(select_core());
  }

  SelectCore select_core() {
    expect_word("SELECT");
    SelectCore core;
    while (true) {
      if (accept_word("DISTINCT")) {
        core.quantifier = Quantifier::Distinct;
      } else if (accept_word("DISTINCTROW")) {
        core.quantifier = Quantifier::DistinctRow;
      } else if (accept_word("ALL")) {
        core.quantifier = Quantifier::All;
      } else if (accept_word("TOP")) {
        if (peek().kind != TokenKind::Number) fail("expected a number after TOP");
        const Value v = number_value(next().text);
        core.has_top = true;
        core.top = v.type == ValueType::Double ? v.real : static_cast<double>(v.integer);
        core.top_percent = accept_word("PERCENT");
      } else {
        break;
      }
    }
    do {
      SelectItem item;
      if (peek().is_symbol("*")) {
        next();
        item.expr = make_star({});
      } else {
        item.expr = expression();
        if (accept_word("AS")) item.alias = name_word();
      }
      core.columns.push_back(std::move(item));
    } while (accept_symbol(","));
    if (accept_word("INTO")) {
      name_word();
      if (accept_word("IN")) {
        if (peek().kind == TokenKind::String) next();
        if (peek().kind == TokenKind::Bracketed) next();
      }
    }
    if (accept_word("FROM")) {
      do {
        core.from.push_back(table_ref());
      } while (accept_symbol(","));
    }
    if (accept_word("WHERE")) core.where = expression();
    if (accept_word("GROUP")) {
      expect_word("BY");
      do {
        core.group_by.push_back(expression());
      } while (accept_symbol(","));
    }
    if (accept_word("HAVING")) core.having = expression();
    if (peek().is_word("ORDER") && peek(1).is_word("BY")) {
      next();
      next();
      core.order_by = order_list();
    }
    return core;
  }

  std::vector<OrderItem> order_list() {
    std::vector<OrderItem> out;
    do {
      OrderItem o;
      o.expr = expression();
      if (accept_word("DESC")) {
        o.descending = true;
      } else {
        accept_word("ASC");
      }
      out.push_back(std::move(o));
    } while (accept_symbol(","));
    return out;
  }

  TableRef table_ref() {
    Nesting n(*this);
    TableRef left = table_primary();
    while (true) {
      JoinKind kind;
      if (peek().is_word("INNER")) {
        kind = JoinKind::Inner;
      } else if (peek().is_word("LEFT")) {
        kind = JoinKind::Left;
      } else if (peek().is_word("RIGHT")) {
        kind = JoinKind::Right;
      } else if (peek().is_word("JOIN")) {
        fail("JOIN needs INNER, LEFT or RIGHT");
      } else {
        break;
      }
      next();
      accept_word("OUTER");
      expect_word("JOIN");
      TableRef right = table_primary();
      expect_word("ON");
      TableRef j;
      j.kind = TableRef::Kind::Join;
      j.join = kind;
      j.left = std::make_shared<TableRef>(std::move(left));
      j.right = std::make_shared<TableRef>(std::move(right));
      j.on = expression();
      left = std::move(j);
    }
    return left;
  }

  bool starts_query(std::size_t ahead) const {
    std::size_t i = ahead;
    while (peek(i).is_symbol("(")) ++i;
    return peek(i).is_word("SELECT") || peek(i).is_word("TABLE");
  }

  void table_alias(TableRef& t) {
    if (accept_word("AS")) {
      t.alias = name_word();
    } else if (peek().kind == TokenKind::Bracketed ||
               (peek().kind == TokenKind::Word && !is_reserved(peek()))) {
      t.alias = next().text;
    }
  }

  TableRef table_primary() {
    TableRef t;
    if (peek().is_symbol("(")) {
      if (starts_query(1)) {
        next();
        t.kind = TableRef::Kind::Derived;
        t.derived = union_query();
        expect_symbol(")");
        table_alias(t);
        return t;
      }
      next();
      TableRef inner = table_ref();
      expect_symbol(")");
      return inner;
    }
    if (peek().kind == TokenKind::Bracketed && peek(1).is_symbol(".")) {
      // Old form of a derived table: [SELECT ...]. AS alias
      const std::string& inside = peek().text;
      std::size_t k = 0;
      while (k < inside.size() && std::isspace(static_cast<unsigned char>(inside[k]))) ++k;
      if (inside.size() - k >= 6) {
        std::string head;
        for (std::size_t m = k; m < k + 6; ++m) head += static_cast<char>(std::toupper(static_cast<unsigned char>(inside[m])));
        if (head == "SELECT") {
          const std::string text = next().text;
          next();  // the dot
          Statement s = Parser(text, depth_).whole_statement();
          t.kind = TableRef::Kind::Derived;
          t.derived = s.query;
          table_alias(t);
          return t;
        }
      }
    }
    t.name = name_word();
    if (peek().is_symbol(".")) {
      next();
      t.database = t.name;
      t.name = name_word();
    }
    if (accept_word("IN")) {
      if (peek().kind != TokenKind::String) fail("expected a database path after IN");
      t.database = next().text;
      if (t.database.empty()) t.database = "(connection)";
      if (peek().kind == TokenKind::Bracketed) t.database += ";" + next().text;
    }
    table_alias(t);
    return t;
  }

  // ---- expressions, lowest precedence first ----

  ExprPtr expression() {
    Nesting n(*this);
    return binary_level(0);
  }

  ExprPtr binary_level(int level) {
    static const struct {
      const char* word;
      Op op;
    } kLevels[] = {{"IMP", Op::Imp}, {"EQV", Op::Eqv}, {"XOR", Op::Xor}, {"OR", Op::Or}, {"AND", Op::And}};
    if (level == 5) return not_level();
    ExprPtr left = binary_level(level + 1);
    while (accept_word(kLevels[level].word)) left = make_binary(kLevels[level].op, left, binary_level(level + 1));
    return left;
  }

  ExprPtr not_level() {
    Nesting n(*this);
    if (accept_word("NOT")) return make_unary(Op::Not, not_level());
    return comparison();
  }

  bool comparison_symbol(Op& op) const {
    const Token& t = peek();
    if (t.kind != TokenKind::Symbol) return false;
    if (t.text == "=") op = Op::Eq;
    else if (t.text == "<>") op = Op::Ne;
    else if (t.text == "<") op = Op::Lt;
    else if (t.text == "<=") op = Op::Le;
    else if (t.text == ">") op = Op::Gt;
    else if (t.text == ">=") op = Op::Ge;
    else return false;
    return true;
  }

  ExprPtr comparison_operand() { return concat(); }

  ExprPtr comparison() {
    ExprPtr left = comparison_operand();
    while (true) {
      Op op;
      if (comparison_symbol(op)) {
        next();
        if (peek().is_word("ANY") || peek().is_word("SOME") || peek().is_word("ALL")) {
          const bool all = next().is_word("ALL");
          auto e = std::make_shared<Expr>();
          e->kind = ExprKind::Quantified;
          e->op = op;
          e->all = all;
          e->args = {left};
          e->query = paren_query();
          left = e;
          continue;
        }
        left = make_binary(op, left, comparison_operand());
        continue;
      }
      bool negated = false;
      if (peek().is_word("NOT") &&
          (peek(1).is_word("LIKE") || peek(1).is_word("BETWEEN") || peek(1).is_word("IN"))) {
        next();
        negated = true;
      }
      if (accept_word("LIKE")) {
        auto e = std::make_shared<Expr>();
        e->kind = ExprKind::Binary;
        e->op = Op::Like;
        e->negated = negated;
        e->args = {left, comparison_operand()};
        left = e;
      } else if (accept_word("BETWEEN")) {
        auto e = std::make_shared<Expr>();
        e->kind = ExprKind::Between;
        e->negated = negated;
        ExprPtr low = comparison_operand();
        expect_word("AND");
        e->args = {left, low, comparison_operand()};
        left = e;
      } else if (accept_word("IN")) {
        auto e = std::make_shared<Expr>();
        e->negated = negated;
        if (peek().is_symbol("(") && starts_query(1)) {
          e->kind = ExprKind::InQuery;
          e->args = {left};
          e->query = paren_query();
        } else {
          e->kind = ExprKind::InList;
          e->args = {left};
          for (auto& x : paren_list()) e->args.push_back(x);
        }
        left = e;
      } else if (negated) {
        fail("expected Like, Between or In");
      } else if (accept_word("IS")) {
        auto e = std::make_shared<Expr>();
        e->kind = ExprKind::IsNull;
        e->negated = accept_word("NOT");
        expect_word("NULL");
        e->args = {left};
        left = e;
      } else {
        return left;
      }
    }
  }

  QueryPtr paren_query() {
    expect_symbol("(");
    QueryPtr q = union_query();
    expect_symbol(")");
    return q;
  }

  std::vector<ExprPtr> paren_list() {
    expect_symbol("(");
    std::vector<ExprPtr> out;
    if (!peek().is_symbol(")")) {
      do {
        out.push_back(expression());
      } while (accept_symbol(","));
    }
    expect_symbol(")");
    return out;
  }

  ExprPtr concat() {
    ExprPtr left = additive();
    while (accept_symbol("&")) left = make_binary(Op::Concat, left, additive());
    return left;
  }

  ExprPtr additive() {
    ExprPtr left = modulo();
    while (true) {
      if (accept_symbol("+")) {
        left = make_binary(Op::Add, left, modulo());
      } else if (accept_symbol("-")) {
        left = make_binary(Op::Sub, left, modulo());
      } else {
        return left;
      }
    }
  }

  ExprPtr modulo() {
    ExprPtr left = int_division();
    while (accept_word("MOD")) left = make_binary(Op::Mod, left, int_division());
    return left;
  }

  ExprPtr int_division() {
    ExprPtr left = multiplicative();
    while (accept_symbol("\\")) left = make_binary(Op::IntDiv, left, multiplicative());
    return left;
  }

  ExprPtr multiplicative() {
    ExprPtr left = negation();
    while (true) {
      if (accept_symbol("*")) {
        left = make_binary(Op::Mul, left, negation());
      } else if (accept_symbol("/")) {
        left = make_binary(Op::Div, left, negation());
      } else {
        return left;
      }
    }
  }

  ExprPtr negation() {
    Nesting n(*this);
    if (accept_symbol("-")) return make_unary(Op::Neg, negation());
    if (accept_symbol("+")) return make_unary(Op::Plus, negation());
    return power();
  }

  ExprPtr power() {
    ExprPtr left = primary();
    while (accept_symbol("^")) left = make_binary(Op::Pow, left, power_operand());
    return left;
  }

  ExprPtr power_operand() {
    Nesting n(*this);
    if (accept_symbol("-")) return make_unary(Op::Neg, power_operand());
    if (accept_symbol("+")) return make_unary(Op::Plus, power_operand());
    return primary();
  }

  ExprPtr primary() {
    const Token& t = peek();
    switch (t.kind) {
      case TokenKind::Number: {
        const Token& n = next();
        try {
          return make_literal(number_value(n.text));
        } catch (const SyntaxError&) {
          throw SyntaxError("number too large", n.offset);
        }
      }
      case TokenKind::String: return make_literal(Value::from_text(ValueType::Text, next().text));
      case TokenKind::Date: {
        const Token& d = next();
        const auto ole = parse_date_text(d.text, DateOrder::MDY);
        if (!ole) throw SyntaxError("not a date: #" + d.text + "#", d.offset);
        return make_literal(Value::from_real(ValueType::DateTime, *ole));
      }
      case TokenKind::Bracketed: return name_path();
      case TokenKind::Symbol:
        if (t.is_symbol("(")) {
          if (starts_query(1)) {
            auto e = std::make_shared<Expr>();
            e->kind = ExprKind::Subquery;
            e->query = paren_query();
            return e;
          }
          next();
          ExprPtr inner = expression();
          expect_symbol(")");
          return inner;
        }
        if (t.is_symbol("*")) {
          next();
          return make_star({});
        }
        fail("unexpected '" + t.text + "'");
      case TokenKind::Word: {
        if (t.is_word("NULL")) {
          next();
          return make_literal(Value::null());
        }
        if (t.is_word("TRUE") || t.is_word("YES") || t.is_word("ON")) {
          next();
          return make_literal(Value::from_bool(true));
        }
        if (t.is_word("FALSE") || t.is_word("NO") || t.is_word("OFF")) {
          next();
          return make_literal(Value::from_bool(false));
        }
        if (t.is_word("EXISTS")) {
          next();
          auto e = std::make_shared<Expr>();
          e->kind = ExprKind::Exists;
          e->query = paren_query();
          return e;
        }
        // Left, Right and Asc are functions too, not only words of joins and sorts.
        const bool function_word = (t.is_word("LEFT") || t.is_word("RIGHT") || t.is_word("ASC")) && peek(1).is_symbol("(");
        if (is_reserved(t) && !function_word) fail("unexpected " + t.text);
        if (peek(1).is_symbol("(")) {
          std::string fname = next().text;
          next();
          std::vector<ExprPtr> args;
          if (!peek().is_symbol(")")) {
            do {
              args.push_back(expression());
            } while (accept_symbol(","));
          }
          expect_symbol(")");
          return make_call(std::move(fname), std::move(args));
        }
        return name_path();
      }
      case TokenKind::End: fail("expression ends too early");
    }
    fail("unexpected text");
  }

  ExprPtr name_path() {
    std::vector<std::string> path;
    path.push_back(next().text);
    while (peek().is_symbol(".") || peek().is_symbol("!")) {
      next();
      if (peek().is_symbol("*")) {
        next();
        auto e = std::make_shared<Expr>();
        e->kind = ExprKind::Star;
        e->path = std::move(path);
        return e;
      }
      if (peek().kind == TokenKind::Bracketed || peek().kind == TokenKind::Word) {
        path.push_back(next().text);
      } else {
        fail("expected a name after . or !");
      }
    }
    return make_name(std::move(path));
  }
};

}  // namespace

ExprPtr parse_expression(const std::string& text) { return Parser(text).whole_expression(); }

Statement parse_statement(const std::string& text) { return Parser(text).whole_statement(); }

}  // namespace quorvane::database::query
