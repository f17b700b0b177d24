/*
 * Turns a time difference into a short English phrase by testing rising limits, where the first
 * match wins, and finds the start of a week. GetFriendlyRelativeTime compares with the UTC clock
 * and the DateTime form of ToRelativeDate with the local one, so each needs its input on the
 * matching clock.
 */
#include "framework/util/DateTimeHelper.h"

#include <cmath>
#include <limits>

#include "runtime/data/NumberFormat.h"

namespace Pallomir {

using rt::data::DateTime;
using rt::data::TimeSpan;

std::string DateTimeHelper::GetFriendlyRelativeTime(DateTime dateTime) {
  DateTime now = DateTime::UtcNow();
  if (now.Ticks() == dateTime.Ticks()) return "Right Now!";
  bool past = now > dateTime;
  // The earlier time is always subtracted from the later, so the limits below see a positive span
  // and only the wording depends on past.
  TimeSpan d = past ? now - dateTime : dateTime - now;
  double s = d.TotalSeconds();
  auto n = [](int v) { return std::to_string(v); };

  if (s < 1 * MINUTE) {
    if (past) return d.Seconds() == 1 ? "One Second Ago" : n(d.Seconds()) + " Seconds Ago";
    return d.Seconds() == 1 ? std::string("in ") + "one second" : "in " + n(d.Seconds()) + " seconds";
  }
  if (s < 2 * MINUTE) return past ? "A Minute Ago" : "In A Minute";
  if (s < 45 * MINUTE) return past ? n(d.Minutes()) + " Minutes Ago" : "In " + n(d.Minutes()) + " Minutes";
  if (s < 90 * MINUTE) return past ? "An Hour Ago" : "In An Hour";
  if (s < 24 * HOUR) return past ? n(d.Hours()) + " Hours Ago" : "In " + n(d.Hours()) + " Hours";
  if (s < 48 * HOUR) return past ? "Yesterday" : "Tomorrow";
  if (s < 30 * DAY) return past ? n(d.Days()) + " Days Ago" : "In " + n(d.Days()) + " Days";
  if (s < 12.0 * MONTH) {
    int months = d.Days() / 30;
    if (past) return months < 2 ? "One Month Ago" : n(months) + " Months Ago";
    return months > 1 ? "In " + n(months) + " Months" : std::string("In ") + "One Month";
  }
  // This branch begins at 360 days, so the division gives 0 for 360 to 364 days; the tests below
  // word that as one year too.
  int years = d.Days() / 365;
  if (past) return years < 2 ? "One Year Ago" : n(years) + " Years Ago";
  return years > 1 ? "In " + n(years) + " Years" : std::string("In ") + "One Year";
}

std::string DateTimeHelper::ToRelativeDate(DateTime input) { return ToRelativeDate(DateTime::Now() - input); }

std::string DateTimeHelper::ToRelativeDate(TimeSpan oSpan) {
  double m = oSpan.TotalMinutes();
  std::string suffix;
  if (m < 0) {
    // Only m loses its sign here, which is why the branches that read oSpan again take fabs
    // themselves.
    m = std::fabs(static_cast<float>(m));
    suffix = " from Now";
  }
  auto text = [](double v) { return rt::data::FormatShortest(v); };
  // Minutes and hours round half to even, so 2.5 minutes reads "2 Min"; days, months and years
  // round down, so 2.9 days reads "2 Days".
  std::string body;
  if (m < 0.75)
    body = "Seconds";
  else if (m < 1.5)
    body = "1 Min";
  else if (m < 45)
    body = text(rt::data::RoundHalfEven(m)) + " Min";
  else if (m < 90)
    body = "1 Hr";
  else if (m < 1440)
    body = text(rt::data::RoundHalfEven(std::fabs(oSpan.TotalHours()))) + " Hrs";
  else if (m < 2880)
    body = "1 Day";
  else if (m < 43200)
    body = text(std::floor(std::fabs(oSpan.TotalDays()))) + " Days";
  else if (m < 86400)
    body = "a Month";
  else if (m < 525600)
    body = text(std::floor(std::fabs(oSpan.TotalDays() / 30))) + " Months";
  else if (m < 1051200)
    body = "a Year";
  else
    body = text(std::floor(std::fabs(oSpan.TotalDays() / 365))) + " Years";
  return body + suffix;
}

DateTime DateTimeHelper::StartOfWeek(DateTime dt, int startOfWeek) {
  int diff = dt.DayOfWeek() - startOfWeek;
  // For a Wednesday (3) and weeks starting on Saturday (6), -3 becomes 4, and four days back is
  // the previous Saturday.
  if (diff < 0) diff += 7;
  return dt.AddDays(-diff).Date();
}

}  // namespace Pallomir
