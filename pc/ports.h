// Hardware I/O ports: byte input and output.
#pragma once

#include <stdint.h>

namespace ports {

uint8_t In(uint16_t port);
void Out(uint16_t port, uint8_t value);

}  // namespace ports
