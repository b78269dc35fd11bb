// The rate of requests each client address may make: a bucket of requests per address that
// fills again with time, so that a page loading its files or a class sending its trials goes
// through, while a flood from one client is refused without slowing the others. The table of
// addresses is bounded: addresses whose bucket is full again are forgotten first.
#pragma once

#include <string>

// Whether a request from the client may be served now (one is taken from its bucket).
bool request_allowed(const std::string &client);
