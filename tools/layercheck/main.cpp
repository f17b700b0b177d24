// layercheck SOURCE_ROOT: lists every include that runs against the folder layering; exits 1 if any.
#include <cstdio>

#include "LayerCheck.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: layercheck SOURCE_ROOT\n");
    return 2;
  }
  auto violations = layercheck::Check(argv[1]);
  for (const auto& v : violations) std::printf("%s\n", layercheck::Describe(v).c_str());
  if (violations.empty()) std::printf("layering: no include runs against the layer order\n");
  return violations.empty() ? 0 : 1;
}
