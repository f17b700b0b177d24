/*
 * Schedules and withdraws local notifications and mirrors their list in the preference store. A
 * caller's key leads to a stored index, and that index names the same notification in the list and
 * in the native plugin. Registering a key first withdraws its earlier notification, then picks an
 * index, posts the new one and stores the list. Init has to run before the first registration:
 * otherwise the list starts empty, indexes in use are given out again and the stored list is
 * overwritten.
 */
#include "framework/platform/Alarm.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>

#include "framework/diagnostics/Debugger.h"
#include "runtime/Log.h"
#include "runtime/Prefs.h"
#include "runtime/android/Java.h"
#include "runtime/data/Json.h"
#include "runtime/Reset.h"

namespace Pallomir {

using Diagnostics::Debugger;
using rt::android::JavaClass;
using rt::android::JavaType;
using rt::data::DateTime;

namespace {
// Whole seconds and no time zone, so a date read back from the store has lost its fraction of a
// second.
constexpr const char* kDateForm = "yyyy-MM-ddTHH:mm:ss";

std::vector<Alarm::Entry>& List() {
  static std::vector<Alarm::Entry> entries;
  return entries;
}

// Writes the whole list again. Register and Unregister by key call Prefs::Save later, once the
// key's own entry is up to date too.
void Store() { rt::Prefs::SetString("Alarm", Alarm::ToJson(List())); }

void NativeRegister(int index, const std::string& title, const std::string& message, DateTime date, bool sound) {
  if (rt::android::IsAndroid())
    AlarmAndroid::Register(index, title, message, date, sound);
  else
    AlarmDummy::Register(index, title, message, date, sound);
}
void NativeUnregister(const std::vector<Alarm::Entry>& entries, int index) {
  if (rt::android::IsAndroid())
    AlarmAndroid::Unregister(entries, index);
  else
    AlarmDummy::Unregister(entries, index);
}
void NativeAllUnregister(const std::vector<Alarm::Entry>& entries) {
  if (rt::android::IsAndroid())
    AlarmAndroid::AllUnregister(entries);
  else
    AlarmDummy::AllUnregister(entries);
}

rt::android::JavaObject Plugin() {
  auto v = JavaClass(AlarmAndroid::kClass).CallStatic(JavaType::Object, "instance");
  if (v.isException()) rt::Log::Error("Alarm : the notification plugin fails : " + v.error());
  return v.AsObject();
}

// The loop goes on after a failure, so one refused entry does not leave the others posted. Three
// entries with one answering false give 1.
int CountFailedUnregisters(const std::vector<Alarm::Entry>& entries) {
  rt::android::JavaObject plugin = Plugin();
  int failed = 0;
  for (const auto& e : entries) {
    auto answer = plugin.Call(JavaType::Bool, "unregistNotification", e.index);
    if (answer.isException()) rt::Log::Error("Alarm : unregistNotification fails : " + answer.error());
    if (!answer.AsBool()) ++failed;
  }
  return failed;
}
}  // namespace

std::string Alarm::ToJson(const std::vector<Entry>& entries) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& e : entries)
    list.push_back({{"index", e.index}, {"title", e.title}, {"msg", e.msg}, {"date", e.date.Format(kDateForm)}});
  return list.dump();
}

rt::data::Result<std::vector<Alarm::Entry>> Alarm::FromJson(const std::string& text) {
  using Out = rt::data::Result<std::vector<Entry>>;
  auto json = rt::data::ParseJson(text);
  auto fail = [](std::string why) { return Out::Fail(std::move(why)); };
  if (!json) return fail(json.error().message);
  if (!json->is_array()) return fail("not a list");
  std::vector<Entry> entries;
  for (const auto& j : *json) {
    // The order of these tests matters: operator[] on a const json object needs the key to exist,
    // so contains comes before it. One bad entry rejects the whole list.
    if (!j.is_object() || !j.contains("index") || !j["index"].is_number_integer() || !j.contains("date") ||
        !j["date"].is_string())
      return fail("an entry without index or date");
    // Both texts may be missing and then become empty. A wrong type is refused here because json's
    // value() would throw on it further down.
    for (const char* text : {"title", "msg"})
      if (j.contains(text) && !j[text].is_string()) return fail(std::string("an entry's ") + text + " is not a text");
    auto index = j["index"].get<long long>();
    // The number was read as long long so that 2147483648, one above INT_MAX, is refused here and
    // not narrowed to a different index.
    if (index < INT_MIN || index > INT_MAX) return fail("an entry's index is out of range");
    auto date = DateTime::Parse(j["date"].get<std::string>());
    if (!date) return fail("an entry's date does not parse");
    Entry e;
    e.index = static_cast<int>(index);
    e.title = j.value("title", "");
    e.msg = j.value("msg", "");
    e.date = *date;
    entries.push_back(std::move(e));
  }
  return Out::Ok(std::move(entries));
}

void Alarm::Init() {
  if (!rt::Prefs::HasKey("Alarm")) return;
  auto stored = FromJson(rt::Prefs::GetString("Alarm"));
  if (!stored) {
    // The stored text stays as it is until the list is next written.
    rt::Log::Error("Alarm.Init : the stored list does not parse : " + stored.error());
    return;
  }
  List() = std::move(stored).value();
}

void Alarm::Register(const std::string& key, const std::string& title, const std::string& message,
                     DateTime alarmTime, bool isSoundEnabled) {
  double hours = (alarmTime - DateTime::Now()).TotalHours();
  // For a time that has passed, Unregister is not reached either, so an earlier notification of
  // the key stays scheduled.
  if (hours > 0) Register(key, title, message, hours, isSoundEnabled);
}

void Alarm::Register(const std::string& key, const std::string& title, const std::string& message,
                     double intervalHours, bool isSoundEnabled) {
  // Has to come before the new index is stored: the key's entry still holds the old index, and run
  // later this would withdraw the new notification. The index it frees may be given out again
  // below.
  Unregister(key);
  int index = RegisterInternal(title, message, DateTime::Now().AddHours(intervalHours), isSoundEnabled);
  rt::Prefs::SetInt(PREFIX + key, index);
  rt::Prefs::Save();
}

int Alarm::RegisterInternal(const std::string& title, const std::string& message, DateTime date,
                            bool isSoundEnabled) {
  Debugger::Assert(!title.empty(), "Alarm.RegisterInternal : title is empty");
  Debugger::Assert(!message.empty(), "Alarm.RegisterInternal : message is empty");
  auto& list = List();
  std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.index < b.index; });
  // After the sort, position and index agree up to the first gap: indexes 0, 1, 3 stop at position
  // 2 and give 2, while 0, 1, 2 give 3 and an empty list gives 0. This relies on indexes being
  // unique and not negative.
  int index = 0;
  while (static_cast<size_t>(index) < list.size() && list[index].index == index) ++index;
  list.push_back({index, title, message, date});
  // A refusal by the plugin is only logged, so the entry stays in the list and its index is still
  // returned.
  NativeRegister(index, title, message, date, isSoundEnabled);
  Store();
  return index;
}

void Alarm::Unregister(const std::string& key) {
  std::string prefKey = PREFIX + key;
  if (!rt::Prefs::HasKey(prefKey)) return;
  UnregisterInternal(rt::Prefs::GetInt(prefKey));
  rt::Prefs::DeleteKey(prefKey);
  rt::Prefs::Save();
}

void Alarm::UnregisterInternal(int index) {
  Debugger::Assert(index >= 0, "Alarm.UnregisterInternal : index is negative");
  // Copied before the erase, because the plugin needs the entries that are about to leave the
  // list.
  auto entries = GetUnregisterEntrys(index);
  NativeUnregister(entries, index);
  std::erase_if(List(), [index](const Entry& e) { return e.index == index; });
  Store();
}

std::vector<Alarm::Entry> Alarm::GetUnregisterEntrys(int index) {
  std::vector<Entry> out;
  for (const auto& e : List())
    if (e.index == index) out.push_back(e);
  return out;
}

void Alarm::AllUnregister() {
  // Must precede the clear, which would leave the plugin nothing to withdraw.
  NativeAllUnregister(List());
  List().clear();
  Store();
}

const std::vector<Alarm::Entry>& Alarm::entrys() { return List(); }

// Only the list in memory is emptied; the stored text stays, so Init can restore it.
const bool Alarm::kReset = rt::RegisterReset(rt::Layer::Framework, "Alarm", [] {
  List().clear();
});

void AlarmAndroid::Register(int index, const std::string& title, const std::string& message, DateTime date,
                            bool isSoundEnabled) {
  rt::android::JavaObject plugin = Plugin();
  // The plugin takes the message before the title, the reverse of this method's own order, and the
  // index last.
  auto answer = plugin.Call(JavaType::Bool, "registNotification", message, title, date.ToString(), isSoundEnabled, index);
  if (answer.isException()) rt::Log::Error("Alarm : registNotification fails : " + answer.error());
  if (!answer.AsBool()) rt::Log::Info("AlarmRegister Fail");
}

// The index goes unused because the caller has already picked the matching entries.
void AlarmAndroid::Unregister(const std::vector<Alarm::Entry>& entries, int) {
  int failed = CountFailedUnregisters(entries);
  if (failed > 0) rt::Log::Info("AlarmUnregister failCnt : " + std::to_string(failed));
}

void AlarmAndroid::AllUnregister(const std::vector<Alarm::Entry>& entries) {
  int failed = CountFailedUnregisters(entries);
  if (failed > 0) rt::Log::Info("AllUnregister failCnt : " + std::to_string(failed));
}

void AlarmDummy::Register(int, const std::string&, const std::string&, DateTime, bool) {
  rt::Log::Info("Pallomir.Alarm - Register");
}
void AlarmDummy::Unregister(const std::vector<Alarm::Entry>&, int) { rt::Log::Info("Pallomir.Alarm - Unregister"); }
void AlarmDummy::AllUnregister(const std::vector<Alarm::Entry>&) { rt::Log::Info("Pallomir.Alarm - AllUnregister"); }

}  // namespace Pallomir
