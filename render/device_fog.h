// Vertex fog on the device: the scene drawing switches it on with the
// camera's fog colour around each scene and off again after it. The fog
// factor itself travels in each vertex's specular alpha.
#pragma once

#include <cstdint>

// Off: FOGENABLE FALSE only. On, in this order: FOGENABLE TRUE, FOGCOLOR,
// the light states FOGMODE LINEAR, FOGSTART and FOGEND (the floats' bit
// patterns). Device results are ignored; without a device nothing happens.
void SetFog(bool on, uint32_t colour, float start, float end);
