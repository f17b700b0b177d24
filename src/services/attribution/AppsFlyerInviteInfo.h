#pragma once
// The invite link settings the attribution library starts with, from the text resource "invite".
#include <string>

struct AppsFlyerInviteInfo {
  std::string key, name, title, amount, content, linkid;

  // Whether the resource "invite" exists and holds a text.
  static bool HaveMetaFile();
  // Copies the six fields of that name from the resource's JSON object; a missing resource, a text that
  // is not such an object or a field that is not a short text leaves the field empty.
  void LoadFromFile();
};
