#pragma once
// Between the fake adb's client and its daemon: the client sends its
// arguments once; the daemon answers with frames of standard output,
// standard error and finally the exit status. Nothing here speaks the real
// adb protocol: only our own client talks to our daemon.
#include <optional>
#include <string>
#include <vector>

namespace fakeadb {

enum class Frame : char { Output = '1', Error = '2', Exit = 'x' };

// Whole writes and reads on a blocking socket; false once the peer is gone.
bool writeAll(int fd, const char* data, size_t size);
bool readAll(int fd, char* data, size_t size);

bool sendRequest(int fd, const std::vector<std::string>& arguments);
std::optional<std::vector<std::string>> receiveRequest(int fd);

bool sendFrame(int fd, Frame kind, const std::string& payload);
// Empty at the end of the connection.
std::optional<std::pair<Frame, std::string>> receiveFrame(int fd);

// A TCP connection to 127.0.0.1:port; -1 when refused.
int connectLoopback(int port);
// A listening socket on 127.0.0.1:port (0 picks one); -1 with errno set.
int listenLoopback(int port);
int boundPort(int fd);
// A connection to an abstract Unix socket; -1 when nobody listens.
int connectAbstract(const std::string& name);
// Whether an abstract Unix socket of that name is listening (/proc/net/unix).
bool abstractSocketListening(const std::string& name);

} // namespace fakeadb
