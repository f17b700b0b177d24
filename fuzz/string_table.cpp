// CSV string tables: the loader of a table resource and the line splitter, then a lookup.
#include "FuzzSupport.h"
#include "framework/platform/Locale.h"
#include "runtime/Reset.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  nibfuzz::Start({nibfuzz::ReadFile(std::string(NIB_FUZZ_SOURCE) + "/assets/resources/StringTable.csv"),
                  nibfuzz::ReadFile(std::string(NIB_FUZZ_SOURCE) + "/assets/resources/platformCommonText.csv")});
  nibfuzz::ResourceFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)Locale::SplitCsvLine(text);
  // The same text is parsed once per language, without going through a resource.
  for (const char* language : {"EN", "DE"}) (void)Locale::ParseStringTable(text, language);
  nibfuzz::PutResource("Fuzz.csv", data, size);
  rt::LogCapture log;
  // Locale outlives a single input, so it is reset before the load; otherwise the lookup could
  // meet state left by the previous table. The text looked up is ignored, as a damaged table need
  // not hold the key.
  rt::ResetOne(rt::Layer::Framework, "Locale");
  Locale::LoadStringTable("Fuzz");
  (void)Locale::GetString(std::string("LEVEL"));
  return 0;
}
