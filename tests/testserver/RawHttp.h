/*
 * Send opens a loopback connection, writes one request, reads until the peer closes and hands the
 * bytes to Parse, which splits them into status, headers and body. The end of the connection is
 * what marks the end of the reply, so the read loop depends on the "Connection: close" that Send
 * adds. Nothing is shared between calls, so several threads can send at once.
 */
#pragma once
// A bare HTTP/1.1 client over a socket, for tests that look at the wire itself: the status, the headers
// and each chunk of a chunked answer as it was sent. One request per connection ("Connection: close").
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace servertest {

// A refused connection leaves connected false. Parse sets it for whatever it is given, even no
// bytes, so connected with status 0 means that no complete head with a status arrived.
struct RawReply {
  bool connected = false;
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  bool chunked = false;
  std::vector<size_t> chunks;  // the sizes of the chunks, in order
  std::string body;            // decoded
  std::string raw;

  // Returns the first match, ignoring ASCII case. An absent header and an empty one both give an
  // empty string; HasHeader tells them apart.
  std::string Header(const std::string& name) const {
    for (const auto& [n, v] : headers) {
      if (n.size() != name.size()) continue;
      bool same = true;
      for (size_t i = 0; i < n.size(); ++i) same = same && std::tolower(static_cast<unsigned char>(n[i])) == std::tolower(static_cast<unsigned char>(name[i]));
      if (same) return v;
    }
    return {};
  }
  bool HasHeader(const std::string& name) const {
    for (const auto& [n, v] : headers) {
      std::string a = n, b = name;
      for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      for (char& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (a == b) return true;
    }
    return false;
  }
};

// Returns an open socket that the caller must close, or -1 when the connection fails.
inline int Connect(int port, bool ipv6 = false) {
  int s = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
  int rc;
  if (ipv6) {
    sockaddr_in6 addr{};
    addr.sin6_family = AF_INET6;
    addr.sin6_addr = in6addr_loopback;
    addr.sin6_port = htons(static_cast<uint16_t>(port));
    rc = ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  } else {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    rc = ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  }
  if (rc != 0) {
    ::close(s);
    return -1;
  }
  // A recv that waits longer than 60 seconds fails, which ends the read loop in Send instead of
  // hanging the test.
  timeval tv{60, 0};
  ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  return s;
}

inline RawReply Parse(std::string raw) {
  RawReply r;
  r.connected = true;
  r.raw = raw;
  auto headEnd = raw.find("\r\n\r\n");
  if (headEnd == std::string::npos) return r;
  std::string head = raw.substr(0, headEnd);
  std::string rest = raw.substr(headEnd + 4);
  auto lineEnd = head.find("\r\n");
  std::string statusLine = head.substr(0, lineEnd);
  auto sp = statusLine.find(' ');
  if (sp != std::string::npos) r.status = std::atoi(statusLine.c_str() + sp + 1);
  size_t at = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
  while (at < head.size()) {
    auto end = head.find("\r\n", at);
    if (end == std::string::npos) end = head.size();
    std::string line = head.substr(at, end - at);
    auto colon = line.find(':');
    if (colon != std::string::npos) {
      std::string value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.erase(0, 1);
      r.headers.emplace_back(line.substr(0, colon), value);
    }
    at = end + 2;
  }
  r.chunked = r.Header("Transfer-Encoding").find("chunked") != std::string::npos;
  if (!r.chunked) {
    r.body = rest;
    return r;
  }
  // For "3\r\nabc\r\n0\r\n\r\n": the size line ends at 1, the data starts at 3, and pos moves by 3
  // + 2 to 8, past the line end after the data. The size 0 found there stops the loop. Sizes are
  // hexadecimal and recorded as announced, even if the data was cut short.
  size_t pos = 0;
  while (pos < rest.size()) {
    auto end = rest.find("\r\n", pos);
    if (end == std::string::npos) break;
    size_t size = std::strtoul(rest.substr(pos, end - pos).c_str(), nullptr, 16);
    pos = end + 2;
    if (size == 0) break;
    r.chunks.push_back(size);
    r.body += rest.substr(pos, size);
    pos += size + 2;
  }
  return r;
}

// Host: "127.0.0.1:<port>" unless the extra headers name one; an empty host value sends none.
inline RawReply Send(int port, const std::string& method, const std::string& path, const std::string& body,
                     std::vector<std::pair<std::string, std::string>> extra = {}, bool ipv6 = false) {
  int s = Connect(port, ipv6);
  if (s < 0) return {};
  bool hostGiven = false;
  // The name is compared exactly, so the default is replaced by "Host" in this spelling alone.
  for (auto& [n, v] : extra) hostGiven = hostGiven || n == "Host";
  std::string request = method + " " + path + " HTTP/1.1\r\n";
  if (!hostGiven) request += "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
  for (auto& [n, v] : extra)
    if (!(n == "Host" && v.empty())) request += n + ": " + v + "\r\n";
  request += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  request += body;
  size_t sent = 0;
  // send may take just part of the request, hence the loop. MSG_NOSIGNAL turns a closed peer into
  // an error instead of a SIGPIPE that would end the test program. After an error the reply is
  // still read, since a server may answer before it has taken the whole body.
  while (sent < request.size()) {
    ssize_t n = ::send(s, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  std::string raw;
  char buffer[16384];
  ssize_t n;
  while ((n = ::recv(s, buffer, sizeof buffer, 0)) > 0) raw.append(buffer, static_cast<size_t>(n));
  ::close(s);
  return Parse(std::move(raw));
}

inline RawReply Action(int port, const std::string& body) { return Send(port, "POST", "/action/", body); }

}  // namespace servertest
