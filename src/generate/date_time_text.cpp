#include "generate/date_time_text.h"

#include <QTime>

#include <cstring>
#include <limits>

namespace quorvane::generate {

namespace {

constexpr std::size_t kCachedDates = 1 << 14;
constexpr int kSecondsPerDay = 24 * 60 * 60;

}  // namespace

DateTimeText::DateTimeText(const QLocale& locale)
    : locale_(locale),
      date_format_(date_format(locale)),
      time_format_(time_format(locale)),
      date_pattern_(locale, date_format_, DateTimePattern::Kind::Date),
      time_pattern_(locale, time_format_, DateTimePattern::Kind::Time) {}

QString DateTimeText::date_format(const QLocale& locale) {
  // A run of exactly two unquoted 'y' is the two-digit year; it becomes "yyyy".
  const QString short_format = locale.dateFormat(QLocale::ShortFormat);
  QString format;
  bool quoted = false;
  for (qsizetype i = 0; i < short_format.size();) {
    const QChar c = short_format[i];
    if (c == u'\'') quoted = !quoted;
    if (quoted || c != u'y') {
      format += c;
      ++i;
      continue;
    }
    qsizetype run = 0;
    while (i + run < short_format.size() && short_format[i + run] == u'y') ++run;
    format += run == 2 ? QStringLiteral("yyyy") : short_format.mid(i, run);
    i += run;
  }
  return format;
}

QString DateTimeText::time_format(const QLocale& locale) {
  // Drop the unquoted time-zone letters, then the brackets and blanks they leave behind.
  const QString long_format = locale.timeFormat(QLocale::LongFormat);
  QString kept;
  bool quoted = false;
  for (const QChar c : long_format) {
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c == u't') continue;
    kept += c;
  }
  kept.replace(QStringLiteral("()"), QString());
  return kept.simplified();
}

void DateTimeText::keep(ShortText& slot, const std::string& text) {
  if (text.empty() || text.size() > ShortText::kRoom) return;
  std::memcpy(slot.text, text.data(), text.size());
  slot.size = static_cast<unsigned char>(text.size());
}

void DateTimeText::append_date(std::string& out, QDate date) {
  const qint64 day = date.toJulianDay();
  if (dates_.empty()) dates_.resize(kCachedDates);
  CachedDate& cached = dates_[static_cast<std::size_t>(day) % kCachedDates];
  if (cached.text.size != 0 && cached.day == day) {
    out.append(cached.text.text, cached.text.size);
    return;
  }
  made_.clear();
  int year = 0, month = 0, day_of_month = 0;
  date.getDate(&year, &month, &day_of_month);
  if (date_pattern_.usable() && DateTimePattern::covers_year(year)) {
    date_pattern_.append_date(made_, year, month, day_of_month, date.dayOfWeek());
  } else {
    made_ = locale_.toString(date, date_format_).toStdString();
  }
  out += made_;
  // Days the slot's number cannot tell apart are not kept.
  cached.text.size = 0;
  if (day < std::numeric_limits<qint32>::min() || day > std::numeric_limits<qint32>::max()) return;
  cached.day = static_cast<qint32>(day);
  keep(cached.text, made_);
}

void DateTimeText::append_time(std::string& out, int seconds_of_day, const std::string& fraction) {
  if (seconds_of_day < 0 || seconds_of_day >= kSecondsPerDay) seconds_of_day = 0;
  const QTime time(seconds_of_day / 3600, seconds_of_day / 60 % 60, seconds_of_day % 60);
  QString format = time_format_;
  const qsizetype at = format.indexOf(QLatin1String("ss"));
  QString quoted = QString::fromStdString(fraction);
  quoted.replace(QLatin1Char('\''), QLatin1String("''"));
  if (at >= 0) {
    format.insert(at + 2, QLatin1Char('\'') + quoted + QLatin1Char('\''));
  } else {
    format += QLatin1Char('\'') + quoted + QLatin1Char('\'');
  }
  out += locale_.toString(time, format).toStdString();
}

void DateTimeText::append_time(std::string& out, int seconds_of_day) {
  if (seconds_of_day < 0 || seconds_of_day >= kSecondsPerDay) seconds_of_day = 0;
  if (times_.empty()) times_.resize(kSecondsPerDay);
  ShortText& kept = times_[static_cast<std::size_t>(seconds_of_day)];
  if (kept.size != 0) {
    out.append(kept.text, kept.size);
    return;
  }
  made_.clear();
  const int hour = seconds_of_day / 3600, minute = seconds_of_day / 60 % 60, second = seconds_of_day % 60;
  if (time_pattern_.usable()) {
    time_pattern_.append_time(made_, hour, minute, second);
  } else {
    made_ = locale_.toString(QTime(hour, minute, second), time_format_).toStdString();
  }
  out += made_;
  keep(kept, made_);
}

}  // namespace quorvane::generate
