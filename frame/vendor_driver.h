#pragma once

namespace esao {

// Points the driver seam at the functions imported from esaousb.dll.
void bind_vendor_driver();

}  // namespace esao
