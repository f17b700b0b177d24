// The container's state and its authoring operations; nothing here touches the preference store, so the
// build-time level compiler links without it.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "leveldata/DataBuilder.h"
#include "leveldata/DataContainer.h"
#include "leveldata/ContextPoolAdapter.h"
#include "leveldata/JsonFileSystem.h"
#include "leveldata/ResourceFileSystem.h"
#include "runtime/Reset.h"

// Sole owner of the live tree; Data() and Held() lend raw pointers into it.
std::unique_ptr<::Data::Root> Root::instance_;
// Selects the resource to load. SetPostfix() and Clear() keep it in step with prefix_ and
// ResourceFileSystem::subPath, so it should not be assigned alone.
std::string Root::postfix_;
std::string Root::prefix_;
std::function<void(const std::string&)> Root::onPrefixChanged;
std::function<std::shared_ptr<::Data::IJsonFileSystem>()> Root::defaultFileSystem;

namespace {

// The container back to its start: no tree, no postfix, no hooks.
void ResetContainer() {
  // Clear() leaves the two hooks alone, so they are dropped separately.
  Root::Clear();
  Root::onPrefixChanged = nullptr;
  Root::defaultFileSystem = nullptr;
}
const bool kReset = rt::RegisterReset(rt::Layer::LevelData, "DataContainer", &ResetContainer);

// Leaves an installed file system in place and otherwise installs the default one. The second test
// is needed because the hook may be unset or may return null.
bool EnsureFileSystem() {
  if (::Data::JsonFileSystem::HasVaileFileSystem()) return true;
  if (Root::defaultFileSystem) ::Data::JsonFileSystem::SetFileSystem(Root::defaultFileSystem());
  if (::Data::JsonFileSystem::HasVaileFileSystem()) return true;
  rt::Log::Error("DataContainer : no JSON file system is installed");
  return false;
}

std::string Seconds(std::chrono::steady_clock::time_point since) {
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", s);
  return text;
}

}  // namespace

// The listener is called last, so it already sees the new postfix, prefix and sub-path. It is
// called on each use, even when pf equals the current postfix. For "A" the prefix is ".A"; for an
// empty pf it is just ".".
void Root::SetPostfix(const std::string& pf) {
  rt::Log::Info("DataContainer.SetPostfix : " + pf);
  postfix_ = pf;
  ::Data::ResourceFileSystem::subPath = pf;
  prefix_ = "." + pf;
  if (onPrefixChanged) onPrefixChanged(prefix_);
}

const std::string& Root::GetPostfix() { return postfix_; }
const std::string& Root::AnalyticsPrefix() { return prefix_; }

// "A" gives "Data.Root.A.bin"; the empty postfix drops its dot as well and gives "Data.Root.bin".
std::string Root::ResourceName(const std::string& pf) {
  return std::string(kTypeName) + (pf.empty() ? "" : "." + pf) + ".bin";
}

// Takes ownership and destroys the previous tree, so pointers taken from Data() before this call
// must not be used after it. Passing null makes the next Data() load again.
void Root::SetData(std::unique_ptr<::Data::Root> root) { instance_ = std::move(root); }

// Does not call onPrefixChanged, unlike SetPostfix().
void Root::Clear() {
  instance_.reset();
  postfix_.clear();
  prefix_.clear();
  ::Data::ResourceFileSystem::subPath.clear();
}

// Returns the tree without making it the live one; the caller passes it to SetData() if that is
// wanted. A missing source file gives an empty tree, while a source that cannot be read gives
// null, so the two cases can be told apart.
std::unique_ptr<::Data::Root> Root::Load(::Data::JsonSourceError* error,
                                         std::vector<::Data::JsonSourceError>* unknown) {
  if (!EnsureFileSystem()) return nullptr;
  ::Data::ContextPoolAdapter::Reset();
  auto start = std::chrono::steady_clock::now();
  auto text = ::Data::JsonFileSystem::Read(kTypeName);
  if (!text) {
    rt::Log::Warning(std::string("file not found ") + kTypeName + ".Load() Fail, Making empty one");
    return std::make_unique<::Data::Root>();
  }
  ::Data::JsonSourceError failure;
  // The local failure is passed instead of error, so the log below has its details even when the
  // caller gave no place for them.
  auto read = ::Data::LevelJson::Read(*text, kTypeName, *::Data::JsonFileSystem::Get(), &failure, unknown);
  if (!read) {
    rt::Log::Error("JsonDeserializationException : " + failure.message + "  on " + failure.file +
                   ".txt Line:" + std::to_string(failure.line) + "  Col:" + std::to_string(failure.column));
    if (error) *error = failure;
    return nullptr;
  }
  rt::Log::Info(std::string(kTypeName) + " Loading done - " + Seconds(start));
  return std::move(read).value();
}

bool Root::Save(::Data::Root* target) {
  if (!target) {
    rt::Log::Write(rt::LogType::Assert, "DataContainer.Save : target is none");
    return false;
  }
  rt::Log::Info(std::string(kTypeName) + " Saving");
  if (!EnsureFileSystem()) return false;
  std::string text, error;
  auto* fs = ::Data::JsonFileSystem::Get();
  bool ok = ::Data::LevelJson::Write(*target, kTypeName, *fs, text, &error);
  // The file system call stands first so that it runs even when ok is already false; with the
  // operands swapped, && would skip it.
  ok = fs->Write(kTypeName, text) && ok;
  if (!ok && !error.empty()) rt::Log::Error("DataContainer.Save : " + error);
  return ok;
}

// Encodes the tree under the current postfix, so SetPostfix() decides which set's file is
// replaced.
bool Root::SaveBinary(::Data::Root* target, const std::string& folder) {
  if (!target) {
    rt::Log::Write(rt::LogType::Assert, "DataContainer.SaveBinary : target is none");
    return false;
  }
  rt::Log::Info(std::string(kTypeName) + "." + postfix_ + " Saving");
  std::error_code ec;
  // The error code is not tested here: a folder that could not be made shows up when the file in
  // it fails to open.
  std::filesystem::create_directories(folder, ec);
  std::string fileName = ResourceName(postfix_);
  std::string bytes = ::Data::DataBuilder::Serialize(*target, ::Data::DataBuilder::Zeros::Keep);
  // Written beside and renamed, so a failed build never leaves half a resource behind.
  std::string path = folder + "/" + fileName, temp = path + ".part";
  {
    // The inner block closes the stream before the rename, which flushes the buffered bytes and
    // lets platforms that refuse to rename an open file succeed.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Writing to a stream that failed to open does nothing, so this one test covers both the open
    // and the write.
    if (!out) {
      rt::Log::Error("DataContainer.SaveBinary : cannot write " + temp);
      return false;
    }
  }
  // An existing file of that name is replaced. The call clears ec on success, so an error left by
  // create_directories does not count as a failed rename.
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    rt::Log::Error("DataContainer.SaveBinary : cannot write " + path);
    return false;
  }
  rt::Log::Info(fileName + " Saving Done");
  return true;
}

void Root::LoadBinaryFromFile(const std::string& fn) {
  EnsureFileSystem();
  auto start = std::chrono::steady_clock::now();
  rt::Log::Info("start loading down loaded file : " + fn);
  ::Data::ContextPoolAdapter::Reset();
  bool exists = std::filesystem::exists(fn);
  rt::Log::Info((exists ? "File Exist : " : "File not Exist : ") + fn);
  if (exists) {
    std::ifstream in(fn, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
  }
  rt::Log::Info("Download Binary Loading done - " + Seconds(start));
  // Pointers taken from Data() earlier are invalid from here on. The next Data() loads the
  // resource of the current postfix, not fn.
  instance_.reset();
}
