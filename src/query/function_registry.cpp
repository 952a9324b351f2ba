#include "query/function_registry.h"

#include <sqlite3.h>

#include <string_view>

#include "text/case_fold.h"
#include "text/collation.h"
#include "text/names.h"
#include "query/distinct_rows.h"
#include "query/function_impls.h"
#include "query/text_compare.h"

namespace quorvane::database::query {

int FunctionSpec::sql_arity() const {
  if (pass_type) return max_args + 1;
  return min_args == max_args ? min_args : -1;
}

namespace {

using namespace sqlite_fn;

constexpr auto F = ResultRule::Fixed;
constexpr auto S = ResultRule::SameAsFirst;
constexpr auto A = ResultRule::AsFirst;
constexpr auto B = ValueType::Boolean;
constexpr auto Y = ValueType::Byte;
constexpr auto I = ValueType::Integer;
constexpr auto L = ValueType::Long;
constexpr auto G = ValueType::Single;
constexpr auto D = ValueType::Double;
constexpr auto C = ValueType::Currency;
constexpr auto T = ValueType::DateTime;
constexpr auto X = ValueType::Text;
constexpr auto N = ValueType::Null;
constexpr unsigned kFirstIsNumber = 1;

constexpr FunctionSpec scalar(const char* access, const char* sql, std::uint8_t lo, std::uint8_t hi, ResultRule r,
                              ValueType t, bool pass_type, ScalarFn fn) {
  return {access, sql, FunctionKind::Scalar, lo, hi, r, t, pass_type, 0, fn, nullptr, true};
}

// A function whose result changes between calls with the same arguments (Now, Rnd, ...).
constexpr FunctionSpec volatile_scalar(const char* access, const char* sql, std::uint8_t lo, std::uint8_t hi,
                                       ResultRule r, ValueType t, bool pass_type, ScalarFn fn) {
  return {access, sql, FunctionKind::Scalar, lo, hi, r, t, pass_type, 0, fn, nullptr, false};
}

constexpr FunctionSpec operator_function(const char* sql, std::uint8_t args, ScalarFn fn) {
  return {nullptr, sql, FunctionKind::Operator, args, args, F, N, false, 0, fn, nullptr, true};
}

// An operator of any number of operands from `least` (the translation joins a run of them).
constexpr FunctionSpec variadic_operator(const char* sql, std::uint8_t least, ScalarFn fn) {
  return {nullptr, sql, FunctionKind::Operator, least, kAnyCount, F, N, false, 0, fn, nullptr, true};
}

constexpr FunctionSpec inline_function(const char* access, std::uint8_t lo, std::uint8_t hi,
                                       ResultRule r = ResultRule::Inline) {
  return {access, nullptr, FunctionKind::Inline, lo, hi, r, N, false, 0, nullptr, nullptr, true};
}

// A total of one argument: SQLite's own aggregate when `step` is null.
constexpr FunctionSpec total(const char* access, const char* sql, ResultRule r, ValueType t, unsigned numeric,
                             ScalarFn step = nullptr, FinalFn final = nullptr) {
  return {access, sql, FunctionKind::Total, 1, 1, r, t, false, numeric, step, final, true};
}

constexpr FunctionSpec domain(const char* access, ResultRule r = ResultRule::DomainOf, ValueType t = N) {
  return {access, kDomainFunction, FunctionKind::Domain, 2, 3, r, t, false, 0, nullptr, nullptr, false};
}

const FunctionSpec kFunctions[] = {
    // conversions
    scalar("CBool", "qv_cbool", 1, 1, F, B, false, fn_cbool),
    scalar("CByte", "qv_cbyte", 1, 1, F, Y, false, fn_cbyte),
    scalar("CInt", "qv_cint", 1, 1, F, I, false, fn_cint),
    scalar("CLng", "qv_clng", 1, 1, F, L, false, fn_clng),
    scalar("CSng", "qv_csng", 1, 1, F, G, false, fn_csng),
    scalar("CDbl", "qv_cdbl", 1, 1, F, D, false, fn_cdbl),
    scalar("CCur", "qv_ccur", 1, 1, F, C, false, fn_ccur),
    scalar("CDec", "qv_cdbl", 1, 1, F, ValueType::Decimal, false, fn_cdbl),
    scalar("CDate", "qv_cdate", 1, 1, F, T, false, fn_cdate),
    scalar("CVDate", "qv_cdate", 1, 1, F, T, false, fn_cdate),
    scalar("DateValue", "qv_datevalue", 1, 1, F, T, false, fn_datevalue),
    scalar("TimeValue", "qv_timevalue", 1, 1, F, T, false, fn_timevalue),
    scalar("CStr", "qv_cstr", 1, 1, F, X, true, fn_cstr),
    inline_function("CVar", 1, 1, A),
    scalar("Str", "qv_str", 1, 1, F, X, true, fn_str),
    scalar("Val", "qv_val", 1, 1, F, D, false, fn_val),
    scalar("Hex", "qv_hex", 1, 1, F, X, false, fn_hex),
    scalar("Oct", "qv_oct", 1, 1, F, X, false, fn_oct),
    // text
    scalar("Format", "qv_format", 1, 4, F, X, true, fn_format),
    scalar("FormatNumber", "qv_formatnumber", 1, 5, F, X, false, fn_formatnumber),
    scalar("FormatCurrency", "qv_formatcurrency", 1, 5, F, X, false, fn_formatcurrency),
    scalar("FormatPercent", "qv_formatpercent", 1, 5, F, X, false, fn_formatpercent),
    scalar("FormatDateTime", "qv_formatdatetime", 1, 2, F, X, false, fn_formatdatetime),
    scalar("Left", "qv_left", 2, 2, F, X, true, fn_left),
    scalar("Right", "qv_right", 2, 2, F, X, true, fn_right),
    scalar("Mid", "qv_mid", 2, 3, F, X, true, fn_mid),
    scalar("Len", "qv_len", 1, 1, F, L, true, fn_len),
    scalar("UCase", "qv_ucase", 1, 1, F, X, true, fn_ucase),
    scalar("LCase", "qv_lcase", 1, 1, F, X, true, fn_lcase),
    scalar("Trim", "qv_trim", 1, 1, F, X, true, fn_trim),
    scalar("LTrim", "qv_ltrim", 1, 1, F, X, true, fn_ltrim),
    scalar("RTrim", "qv_rtrim", 1, 1, F, X, true, fn_rtrim),
    scalar("InStr", "qv_instr", 2, 4, F, L, false, fn_instr),
    scalar("InStrRev", "qv_instrrev", 2, 4, F, L, false, fn_instrrev),
    scalar("Replace", "qv_replace", 3, 6, F, X, false, fn_replace),
    scalar("Space", "qv_space", 1, 1, F, X, false, fn_space),
    scalar("String", "qv_string", 2, 2, F, X, false, fn_string),
    scalar("StrComp", "qv_strcomp", 2, 3, F, I, false, fn_strcomp),
    scalar("StrConv", "qv_strconv", 2, 3, F, X, false, fn_strconv),
    scalar("StrReverse", "qv_strreverse", 1, 1, F, X, false, fn_strreverse),
    scalar("Asc", "qv_asc", 1, 1, F, I, false, fn_asc),
    scalar("AscW", "qv_asc", 1, 1, F, I, false, fn_asc),
    scalar("Chr", "qv_chr", 1, 1, F, X, false, fn_chr),
    scalar("ChrW", "qv_chr", 1, 1, F, X, false, fn_chr),
    // dates
    volatile_scalar("Date", "qv_date", 0, 0, F, T, false, fn_date),
    volatile_scalar("Now", "qv_now", 0, 0, F, T, false, fn_now),
    volatile_scalar("Time", "qv_time", 0, 0, F, T, false, fn_time),
    scalar("Year", "qv_year", 1, 1, F, I, false, fn_year),
    scalar("Month", "qv_month", 1, 1, F, I, false, fn_month),
    scalar("Day", "qv_day", 1, 1, F, I, false, fn_day),
    scalar("Hour", "qv_hour", 1, 1, F, I, false, fn_hour),
    scalar("Minute", "qv_minute", 1, 1, F, I, false, fn_minute),
    scalar("Second", "qv_second", 1, 1, F, I, false, fn_second),
    scalar("Weekday", "qv_weekday", 1, 2, F, I, false, fn_weekday),
    scalar("DatePart", "qv_datepart", 2, 4, F, I, false, fn_datepart),
    scalar("DateAdd", "qv_dateadd", 3, 3, F, T, false, fn_dateadd),
    scalar("DateDiff", "qv_datediff", 3, 5, F, L, false, fn_datediff),
    scalar("DateSerial", "qv_dateserial", 3, 3, F, T, false, fn_dateserial),
    scalar("TimeSerial", "qv_timeserial", 3, 3, F, T, false, fn_timeserial),
    scalar("MonthName", "qv_monthname", 1, 2, F, X, false, fn_monthname),
    scalar("WeekdayName", "qv_weekdayname", 1, 3, F, X, false, fn_weekdayname),
    // numbers
    scalar("Int", "qv_int", 1, 1, S, N, false, fn_int),
    scalar("Fix", "qv_fix", 1, 1, S, N, false, fn_fix),
    scalar("Abs", "qv_abs", 1, 1, S, N, false, fn_abs),
    scalar("Round", "qv_round", 1, 2, S, N, false, fn_round),
    scalar("Sgn", "qv_sgn", 1, 1, F, I, false, fn_sgn),
    scalar("Sqr", "qv_sqr", 1, 1, F, D, false, fn_sqr),
    scalar("Exp", "qv_exp", 1, 1, F, D, false, fn_exp),
    scalar("Log", "qv_log", 1, 1, F, D, false, fn_log),
    scalar("Sin", "qv_sin", 1, 1, F, D, false, fn_sin),
    scalar("Cos", "qv_cos", 1, 1, F, D, false, fn_cos),
    scalar("Tan", "qv_tan", 1, 1, F, D, false, fn_tan),
    scalar("Atn", "qv_atn", 1, 1, F, D, false, fn_atn),
    volatile_scalar("Rnd", "qv_rnd", 0, 1, F, G, false, fn_rnd),
    // numbers: annuities and depreciation
    scalar("Pmt", "qv_pmt", 3, 5, F, D, false, fn_pmt),
    scalar("IPmt", "qv_ipmt", 4, 6, F, D, false, fn_ipmt),
    scalar("PPmt", "qv_ppmt", 4, 6, F, D, false, fn_ppmt),
    scalar("FV", "qv_fv", 3, 5, F, D, false, fn_fv),
    scalar("PV", "qv_pv", 3, 5, F, D, false, fn_pv),
    scalar("NPer", "qv_nper", 3, 5, F, D, false, fn_nper),
    scalar("Rate", "qv_rate", 3, 6, F, D, false, fn_rate),
    scalar("DDB", "qv_ddb", 4, 5, F, D, false, fn_ddb),
    scalar("SLN", "qv_sln", 3, 3, F, D, false, fn_sln),
    scalar("SYD", "qv_syd", 4, 4, F, D, false, fn_syd),
    // tests
    scalar("IsNumeric", "qv_isnumeric", 1, 1, F, B, false, fn_isnumeric),
    scalar("IsDate", "qv_isdate", 1, 1, F, B, true, fn_isdate),
    scalar("IsEmpty", "qv_isempty", 1, 1, F, B, false, fn_false),
    scalar("IsError", "qv_iserror", 1, 1, F, B, false, fn_false),
    // the session: an unsecured database is always opened by the user "Admin"
    scalar("CurrentUser", "qv_currentuser", 0, 0, F, X, false, fn_currentuser),
    // written inline by the translator
    inline_function("IIf", 3, 3),
    inline_function("Nz", 1, 2),
    inline_function("Switch", 2, kAnyCount),
    inline_function("Choose", 2, kAnyCount),
    inline_function("IsNull", 1, 1, F),
    // totals
    total("Count", "count", F, L, 0),
    total("Sum", "sum", ResultRule::SumOf, N, kFirstIsNumber),
    total("Avg", "avg", ResultRule::AverageOf, N, kFirstIsNumber),
    total("Min", "min", A, N, 0),
    total("Max", "max", A, N, 0),
    total("First", "qv_first", A, N, 0, first_step, first_last_final),
    total("Last", "qv_last", A, N, 0, last_step, first_last_final),
    total("StDev", "qv_stdev", F, D, kFirstIsNumber, moments_step, stdev_final),
    total("StDevP", "qv_stdevp", F, D, kFirstIsNumber, moments_step, stdevp_final),
    total("Var", "qv_var", F, D, kFirstIsNumber, moments_step, var_final),
    total("VarP", "qv_varp", F, D, kFirstIsNumber, moments_step, varp_final),
    // domain functions: the total of the same name without its D over a query of their own
    domain("DLookup"),
    domain("DCount", F, L),
    domain("DSum"),
    domain("DAvg"),
    domain("DMin"),
    domain("DMax"),
    domain("DFirst"),
    domain("DLast"),
    domain("DStDev"),
    domain("DStDevP"),
    domain("DVar"),
    domain("DVarP"),
    // operators of the translation
    operator_function("qv_like", 2, fn_like),
    operator_function("qv_like_ansi", 2, fn_like_ansi),
    variadic_operator("qv_concat", 2, fn_concat),
    operator_function("qv_num", 1, fn_num),
    operator_function("qv_add", 2, fn_add),
    operator_function("qv_cur_add", 2, fn_cur_add),
    operator_function("qv_cur_sub", 2, fn_cur_sub),
    operator_function("qv_cur_mul", 2, fn_cur_mul),
    operator_function("qv_intdiv", 2, fn_intdiv),
    operator_function("qv_mod", 2, fn_mod),
    operator_function("qv_pow", 2, fn_pow),
    operator_function("qv_xor", 2, fn_xor),
    operator_function("qv_eqv", 2, fn_eqv),
    operator_function("qv_imp", 2, fn_imp),
    // Sum of money (the translation's choice for Sum over Currency)
    total(nullptr, kMoneySum, ResultRule::SumOf, C, kFirstIsNumber, money_sum_step, money_sum_final),
};

QV_FN(fn_sortkey) {
  QV_UNUSED_ARGC;
  if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) return sqlite3_result_value(ctx, argv[0]);
  const auto* collator = static_cast<const TextCollator*>(sqlite3_user_data(ctx));
  std::string key;
  collator->append_key(text_view(argv[0]), key);
  sqlite3_result_blob(ctx, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

QV_FN(fn_groupkey) {
  QV_UNUSED_ARGC;
  thread_local std::string key;
  key.clear();
  if (sqlite3_value_type(argv[0]) != SQLITE_TEXT || !append_fold_key(text_view(argv[0]), key)) {
    return sqlite3_result_value(ctx, argv[0]);
  }
  sqlite3_result_text(ctx, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

int compare_in_order(void* collator, int na, const void* a, int nb, const void* b) {
  return static_cast<const TextCollator*>(collator)->compare(
      std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(na)),
      std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(nb)));
}

}  // namespace

const FunctionSpec* find_function(const std::string& name) {
  for (const auto& f : kFunctions)
    if (f.access_name && same_name(f.access_name, name)) return &f;
  return nullptr;
}

std::span<const FunctionSpec> all_functions() { return kFunctions; }

std::string domain_statement(const std::string& function, const std::string& expression, const std::string& domain) {
  const std::string value = same_name(function, "DLookup") ? expression : function.substr(1) + "(" + expression + ")";
  return "SELECT " + value + " FROM [" + domain + "]";
}

bool register_access_functions(sqlite3* db, const TextCollator* collator, std::string& error) {
  auto* user = const_cast<TextCollator*>(collator);
  int rc = sqlite3_create_collation(db, kTextCollation, SQLITE_UTF8, nullptr, compare_text);
  if (rc == SQLITE_OK) rc = sqlite3_create_collation(db, kOrderCollation, SQLITE_UTF8, user, compare_in_order);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function(db, "qv_sortkey", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, user, fn_sortkey, nullptr,
                                 nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function(db, kGroupKeyFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fn_groupkey,
                                 nullptr, nullptr);
  // Not deterministic: it answers by what it has seen.
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function(db, kDistinctFunction, -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, fn_distinct,
                                 nullptr, nullptr);
  for (const auto& f : kFunctions) {
    if (rc != SQLITE_OK) break;
    if (!f.scalar) continue;
    const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
    if (f.aggregates()) {
      rc = sqlite3_create_function(db, f.sql_name, 1, SQLITE_UTF8, nullptr, nullptr, f.scalar, f.final);
    } else {
      rc = sqlite3_create_function(db, f.sql_name, f.sql_arity(), flags, nullptr, f.scalar, nullptr, nullptr);
    }
  }
  if (rc != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    return false;
  }
  return true;
}

}  // namespace quorvane::database::query
