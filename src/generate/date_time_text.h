// Dates and times as the user's regional settings write them: the locale's short date form (with
// the full year where the form has two digits, so that 1900 and 2000 stay apart) and its time
// form (hours, minutes, seconds; the time zone left out). The texts are kept per day and per
// second of the day, so a long column of dates makes about one text per distinct day rather than
// one per cell; where the locale's forms can be taken apart (date_time_pattern.h) a missing text is
// made by arithmetic on the day and the second, otherwise it comes from QLocale.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "generate/date_time_pattern.h"

namespace quorvane::generate {

class DateTimeText {
 public:
  explicit DateTimeText(const QLocale& locale);

  // Appends the short date of `date` (UTF-8).
  void append_date(std::string& out, QDate date);
  // Appends the time of day given in seconds since midnight (0 to 86399).
  void append_time(std::string& out, int seconds_of_day);
  // The same with `fraction` (the decimal point and the digits of a fraction of a second)
  // straight after the seconds: "1:45:10.25 PM".
  void append_time(std::string& out, int seconds_of_day, const std::string& fraction);

  // The locale's short date form with four-digit years, e.g. "M/d/yyyy" for en_US.
  static QString date_format(const QLocale& locale);
  // The locale's long time form without its time-zone part, e.g. "h:mm:ss AP" for en_US.
  static QString time_format(const QLocale& locale);

 private:
  QLocale locale_;
  QString date_format_;
  QString time_format_;
  DateTimePattern date_pattern_;
  DateTimePattern time_pattern_;
  // A text kept in a slot of 16 bytes, so that the kept texts take little of the processor's
  // caches: its length, then its characters. A text too long for a slot is not kept.
  struct ShortText {
    static constexpr std::size_t kRoom = 15;
    unsigned char size = 0;  // 0: not made yet
    char text[kRoom];
  };
  struct CachedDate {
    qint32 day = 0;  // the Julian day of the text, when it is there
    ShortText text;
  };
  // Puts `text` into `slot` when it fits.
  static void keep(ShortText& slot, const std::string& text);

  std::vector<CachedDate> dates_;  // by Julian day modulo its size: 44 years without a clash
  std::vector<ShortText> times_;   // by second of the day
  std::string made_;               // a text being made
};

}  // namespace quorvane::generate
