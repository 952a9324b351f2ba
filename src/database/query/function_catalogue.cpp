#include "database/query/function_catalogue.h"

#include "database/names.h"

namespace quorvane::database::query {

namespace {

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
constexpr auto V = ValueType::Null;

const FunctionSpec kFunctions[] = {
    // conversions
    {"CBool", "qv_cbool", 1, 1, F, B, false},
    {"CByte", "qv_cbyte", 1, 1, F, Y, false},
    {"CInt", "qv_cint", 1, 1, F, I, false},
    {"CLng", "qv_clng", 1, 1, F, L, false},
    {"CSng", "qv_csng", 1, 1, F, G, false},
    {"CDbl", "qv_cdbl", 1, 1, F, D, false},
    {"CCur", "qv_ccur", 1, 1, F, C, false},
    {"CDec", "qv_cdbl", 1, 1, F, ValueType::Decimal, false},
    {"CDate", "qv_cdate", 1, 1, F, T, false},
    {"CVDate", "qv_cdate", 1, 1, F, T, false},
    {"DateValue", "qv_datevalue", 1, 1, F, T, false},
    {"TimeValue", "qv_timevalue", 1, 1, F, T, false},
    {"CStr", "qv_cstr", 1, 1, F, X, true},
    {"CVar", "qv_same", 1, 1, A, V, false},
    {"Str", "qv_str", 1, 1, F, X, true},
    {"Val", "qv_val", 1, 1, F, D, false},
    {"Hex", "qv_hex", 1, 1, F, X, false},
    {"Oct", "qv_oct", 1, 1, F, X, false},
    // text
    {"Format", "qv_format", 1, 4, F, X, true},
    {"FormatNumber", "qv_formatnumber", 1, 5, F, X, false},
    {"FormatCurrency", "qv_formatcurrency", 1, 5, F, X, false},
    {"FormatPercent", "qv_formatpercent", 1, 5, F, X, false},
    {"FormatDateTime", "qv_formatdatetime", 1, 2, F, X, false},
    {"Left", "qv_left", 2, 2, F, X, true},
    {"Right", "qv_right", 2, 2, F, X, true},
    {"Mid", "qv_mid", 2, 3, F, X, true},
    {"Len", "qv_len", 1, 1, F, L, true},
    {"UCase", "qv_ucase", 1, 1, F, X, true},
    {"LCase", "qv_lcase", 1, 1, F, X, true},
    {"Trim", "qv_trim", 1, 1, F, X, true},
    {"LTrim", "qv_ltrim", 1, 1, F, X, true},
    {"RTrim", "qv_rtrim", 1, 1, F, X, true},
    {"InStr", "qv_instr", 2, 4, F, L, false},
    {"InStrRev", "qv_instrrev", 2, 4, F, L, false},
    {"Replace", "qv_replace", 3, 6, F, X, false},
    {"Space", "qv_space", 1, 1, F, X, false},
    {"String", "qv_string", 2, 2, F, X, false},
    {"StrComp", "qv_strcomp", 2, 3, F, I, false},
    {"StrConv", "qv_strconv", 2, 3, F, X, false},
    {"StrReverse", "qv_strreverse", 1, 1, F, X, false},
    {"Asc", "qv_asc", 1, 1, F, I, false},
    {"AscW", "qv_asc", 1, 1, F, I, false},
    {"Chr", "qv_chr", 1, 1, F, X, false},
    {"ChrW", "qv_chr", 1, 1, F, X, false},
    // dates
    {"Date", "qv_date", 0, 0, F, T, false},
    {"Now", "qv_now", 0, 0, F, T, false},
    {"Time", "qv_time", 0, 0, F, T, false},
    {"Year", "qv_year", 1, 1, F, I, false},
    {"Month", "qv_month", 1, 1, F, I, false},
    {"Day", "qv_day", 1, 1, F, I, false},
    {"Hour", "qv_hour", 1, 1, F, I, false},
    {"Minute", "qv_minute", 1, 1, F, I, false},
    {"Second", "qv_second", 1, 1, F, I, false},
    {"Weekday", "qv_weekday", 1, 2, F, I, false},
    {"DatePart", "qv_datepart", 2, 4, F, I, false},
    {"DateAdd", "qv_dateadd", 3, 3, F, T, false},
    {"DateDiff", "qv_datediff", 3, 5, F, L, false},
    {"DateSerial", "qv_dateserial", 3, 3, F, T, false},
    {"TimeSerial", "qv_timeserial", 3, 3, F, T, false},
    {"MonthName", "qv_monthname", 1, 2, F, X, false},
    {"WeekdayName", "qv_weekdayname", 1, 3, F, X, false},
    // numbers
    {"Int", "qv_int", 1, 1, S, V, false},
    {"Fix", "qv_fix", 1, 1, S, V, false},
    {"Abs", "qv_abs", 1, 1, S, V, false},
    {"Round", "qv_round", 1, 2, S, V, false},
    {"Sgn", "qv_sgn", 1, 1, F, I, false},
    {"Sqr", "qv_sqr", 1, 1, F, D, false},
    {"Exp", "qv_exp", 1, 1, F, D, false},
    {"Log", "qv_log", 1, 1, F, D, false},
    {"Sin", "qv_sin", 1, 1, F, D, false},
    {"Cos", "qv_cos", 1, 1, F, D, false},
    {"Tan", "qv_tan", 1, 1, F, D, false},
    {"Atn", "qv_atn", 1, 1, F, D, false},
    {"Rnd", "qv_rnd", 0, 1, F, G, false},
    // tests
    {"IsNumeric", "qv_isnumeric", 1, 1, F, B, false},
    {"IsDate", "qv_isdate", 1, 1, F, B, true},
    {"IsEmpty", "qv_isempty", 1, 1, F, B, false},
    {"IsError", "qv_iserror", 1, 1, F, B, false},
    // the session: an unsecured database is always opened by the user "Admin"
    {"CurrentUser", "qv_currentuser", 0, 0, F, X, false},
};

}  // namespace

const FunctionSpec* find_function(const std::string& name) {
  for (const auto& f : kFunctions)
    if (same_name(f.access_name, name)) return &f;
  return nullptr;
}

}  // namespace quorvane::database::query
