// What every SQLite function of the query engine does with its arguments and its result: reading
// an argument as text, number, date or whole number (Null gives nothing), a value with the static
// type the translation passed along, and setting a text or number result. Values follow the
// program's storage in SQLite: Yes/No as -1/0, dates as days since 1899-12-30, Currency as a
// number.
#pragma once

#include <sqlite3.h>

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/value.h"

namespace quorvane::database::query::sqlite_fn {

// The signature of a SQLite function's implementation.
#define QV_FN(name) void name(sqlite3_context* ctx, int argc, sqlite3_value** argv)
#define QV_UNUSED_ARGC (void)argc

// How a value of a loaded table is stored in SQLite: the one rule for a bound argument, a
// function's result and a record kept by a qv_scan table. Text and Blob are the value's `text`.
struct Stored {
  enum class Kind { Null, Integer, Real, Text, Blob } kind = Kind::Null;
  std::int64_t integer = 0;
  double real = 0;
};
Stored stored_form(const Value& v);

// The integer a floating-point number is, when it is a whole number an integer holds (SQLite
// finds 2 and 2.0 equal; -0.0 is 0).
std::optional<std::int64_t> whole_number(double d);

// Binds a value of a loaded table as SQLite stores it: Yes/No -1/0, dates, Currency and Decimal as
// numbers. Text and binary data are not copied: `v` must stay alive until the statement has
// stepped.
void bind_stored(sqlite3_stmt* st, int i, const Value& v);
// The same value as a function's result (as bind_stored binds it; text and binary data not copied
// unless `keep` is SQLITE_TRANSIENT).
void result_stored(sqlite3_context* ctx, const Value& v, sqlite3_destructor_type keep = SQLITE_STATIC);
bool is_null(sqlite3_value* v);
std::string text_of(sqlite3_value* v);
// The value as text without a copy: a text's own bytes (UTF-8, the database's encoding), which
// sqlite3_value_text would first copy to end them with a NUL when they come from a stored record;
// anything else converted by SQLite. Valid until the value changes.
std::string_view text_view(sqlite3_value* v);
// The same for a value whose sqlite3_value_type is already known to be `storage`.
std::string_view text_view(sqlite3_value* v, int storage);
// A number, a number text; nothing for Null and text that is not a number.
std::optional<double> number_of(sqlite3_value* v);
// A date: a number, a date text or a number text.
std::optional<double> date_of(sqlite3_value* v);
// A whole number, rounded half to even as Access rounds.
std::optional<std::int64_t> int_of(sqlite3_value* v);
// Argument i as a whole number; `fallback` when it is missing, Null or not a number.
int arg_int(int argc, sqlite3_value** argv, int i, int fallback);
// The static type that the translation passes as an argument.
ValueType type_code(sqlite3_value* v);
// The SQLite value as a typed Value, read with its static type.
Value typed_value(sqlite3_value* v, ValueType type);
void result_text(sqlite3_context* ctx, const std::string& s);
void result_text(sqlite3_context* ctx, std::string_view s);
void result_text(sqlite3_context* ctx, const QString& s);
// A number result; Null for infinities and NaN.
void result_number(sqlite3_context* ctx, double d);
// Text of an argument; `type` tells how a number is to be read (a date, a Yes/No, ...).
std::optional<std::string> text_arg(sqlite3_value* v, ValueType type);
QString qtext(const std::string& s);
// Text compare as the database compares by default in queries: letter case ignored.
bool text_compare_mode(int argc, sqlite3_value** argv, int i);
// Stops the statement with an error of Access's own (5 "Invalid procedure call or argument", 13
// "Type mismatch", ...): SQLite's message is the error's text, which access_error_in_message reads back.
void result_access_error(sqlite3_context* ctx, int number);
// The number of the Access error whose text is `message`; nothing for other messages.
std::optional<int> access_error_in_message(const std::string& message);
// The present moment as a date value.
double now_ole();

}  // namespace quorvane::database::query::sqlite_fn
