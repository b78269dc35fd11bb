// The teacher key: the secret that the teacher's page sends with every request other than a
// pupil's. Made at the server's first start from the system's random source, kept readable by
// the server's user alone in the class folder, and compared in constant time.
#pragma once

#include <string>

inline constexpr const char *teacher_key_file = "teacher.key";

struct teacher_key {
    std::string key;   // hexadecimal digits
    bool made = false;  // made at this start: the caller prints it, once
};

// The key of the class folder that is the current folder: read from teacher_key_file, or made
// there when it is missing. "" and fills out, or why there is no key (a file another user owns
// or others may read, a link, a short or damaged key), in the user's language.
std::string load_teacher_key(teacher_key &out);

// Whether the key offered equals the key, in a time that does not depend on where they differ.
bool teacher_key_matches(const std::string &key, const char *offered);
