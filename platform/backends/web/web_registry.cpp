// The backends of the web build: in a browser the page is the only screen and keyboard, for
// the simulation and the listers alike.
#include "platform/dos/backend.h"

namespace dos {
namespace {

const backend *page(std::string &) { return &platform::web_backend; }

const backend_entry web[] = {{"web", page}};
const backend_list backends = {web, web[0], web[0], web[0]};

}  // namespace

const backend_list &build_backends() { return backends; }

}  // namespace dos
