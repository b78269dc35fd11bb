// The backends of the web build: in a browser the page is the only screen and keyboard, for
// the simulation and the listers alike.
#include "platform/dos/backend.h"

namespace dos {
namespace {

const backend *const web[] = {&platform::web_backend};
const backend_list backends = {web, platform::web_backend, platform::web_backend};

}  // namespace

const backend_list &build_backends() { return backends; }

}  // namespace dos
