#pragma once
// The key-value preference store. Reads and writes go to memory; Save() writes every change since the
// last save to an SQLite database in one transaction, so a crash loses only unsaved changes.
#include <string>
#include <string_view>

namespace rt {

class Prefs {
 public:
  // Opens (or creates) the store in the folder; called by the program at start with the data folder.
  // A damaged store is reported once, moved aside, and a fresh one is used. A store that can be read
  // but not written (a read-only file or folder, a full disk) is reported once and read: memory holds
  // it, and every Save tries to write it again, into a fresh file beside a write-protected one when the
  // folder allows. Unsaved changes of a previously open store are dropped. Returns false when nothing
  // could be read from the folder's store and only memory is used.
  //
  // IsOpen and FilePath answer for a store that writes reach.
  static bool Open(const std::string& folder);
  // Saves and closes; afterwards the store works in memory only until opened again.
  static void Close();
  static bool IsOpen();
  static std::string FilePath();  // "<folder>/prefs.sqlite" or "" when in memory

  static void SetInt(std::string_view key, int value);
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0.f);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static void Save();
};

}  // namespace rt
