/*
 * Turns the encoded resource of the current postfix into a checked level tree and keeps it as the
 * live one. Data() and Reload() both go through LoadBinary(), which names the resource, reads its
 * bytes and hands them to the deferred decoder; DecodeResource() builds a whole tree at once from
 * raw bytes. A refusal is logged with the resource name and ends in a null tree. The postfix has
 * to be set before loading, since it picks the resource.
 */
#include "leveldata/DataContainer.h"

#include <chrono>
#include <cstdio>

#include <google/protobuf/io/coded_stream.h>

#include "leveldata/DataBuilder.h"
#include "leveldata/LevelChecker.h"
#include "leveldata/ContextPoolAdapter.h"
#include "leveldata/ResourceFileSystem.h"
#include "leveldata/TextFile.h"
#include "runtime/Resources.h"

namespace {

std::string Seconds(std::chrono::steady_clock::time_point since) {
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", s);
  return text;
}

}  // namespace

::Data::Root* Root::Data() {
  // The pointer is lent: Reload(), SetData() or Clear() destroys the tree behind it.
  if (!instance_) instance_ = LoadBinary();
  return instance_.get();
}

// The old tree lives until the new one is ready; a failed load then leaves none in its place.
void Root::Reload() { instance_ = LoadBinary(); }

std::unique_ptr<::Data::Root> Root::DecodeResource(const std::string& name, const std::uint8_t* data, size_t size) {
  // Tested before the size is narrowed to int for the stream below.
  if (size > ::Data::kMaxLevelFileBytes) {
    rt::Log::Error("DataContainer.LoadBinary : the resource " + name + " holds " + std::to_string(size) +
                   " bytes, more than a level resource may");
    return nullptr;
  }
  // The model's reader over the whole stream, with no object to merge into.
  google::protobuf::io::CodedInputStream reader(data, static_cast<int>(size));
  auto decoded = ::Data::DataBuilder::Deserialize(::Data::DataBuilder::kRoot, {}, reader);
  if (!decoded) {
    rt::Log::Error("DataContainer.LoadBinary : " + name + " : " + decoded.error());
    return nullptr;
  }
  // Release() gives up only an owned object of exactly this type, so any other result ends in the
  // null test below.
  auto root = std::move(decoded).value().Release<::Data::Root>();
  if (!root) {
    rt::Log::Error("DataContainer.LoadBinary : " + name + " did not decode to a " + kTypeName);
    return nullptr;
  }
  // Resources may come from outside: every level is made safe for board set-up.
  ::Data::LevelChecker::CheckAndRepair(*root);
  return root;
}

std::unique_ptr<::Data::Root> Root::DecodeResourceDeferred(const std::string& name, std::shared_ptr<const std::string> bytes) {
  const size_t size = bytes ? bytes->size() : 0;
  if (size > ::Data::kMaxLevelFileBytes) {
    rt::Log::Error("DataContainer.LoadBinary : the resource " + name + " holds " + std::to_string(size) +
                   " bytes, more than a level resource may");
    return nullptr;
  }
  // The hook runs when a theme is decoded, which can be long after this function has returned, so
  // it captures its own copy of name.
  auto decoded = ::Data::DataBuilder::DeserializeRootDeferred(
      std::move(bytes), [name](::Data::Level& level, const std::string& unreadable) {
        if (!unreadable.empty()) rt::Log::Error("DataContainer.LoadBinary : " + name + " : " + unreadable);
        // Resources may come from outside: every level is made safe for board set-up.
        ::Data::LevelChecker::CheckAndRepair(level);
      });
  if (!decoded) {
    rt::Log::Error("DataContainer.LoadBinary : " + name + " : " + decoded.error());
    return nullptr;
  }
  auto root = std::move(decoded).value();
  // Done here because the hook above is handed single levels, never a whole theme.
  for (auto& theme : root->themes) ::Data::LevelChecker::CheckEpisodeCounts(*theme);
  return root;
}

std::unique_ptr<::Data::Root> Root::LoadBinary() {
  if (!::Data::JsonFileSystem::HasVaileFileSystem())
    ::Data::JsonFileSystem::SetFileSystem(std::make_shared<::Data::ResourceFileSystem>());
  if (!defaultFileSystem) defaultFileSystem = [] { return std::make_shared<::Data::ResourceFileSystem>(); };
  ::Data::ContextPoolAdapter::Reset();
  auto start = std::chrono::steady_clock::now();
  std::string name = ResourceName(postfix_);
  std::unique_ptr<::Data::Root> root;
  auto bytes = rt::Resources::LoadText(name);
  if (!bytes) {
    // A missing set counts as one that fails to decode.
    rt::Log::Error("DataContainer.LoadBinary : the resource " + name + " is missing");
  } else {
    // The bytes move into shared ownership because themes not yet decoded still read from them.
    root = DecodeResourceDeferred(name, std::make_shared<const std::string>(std::move(*bytes)));
  }
  // The time excludes the decoding of levels, which is put off until they are looked at.
  rt::Log::Info(std::string(kTypeName) + "." + postfix_ + " Binary Loading done - " + Seconds(start));
  return root;
}
