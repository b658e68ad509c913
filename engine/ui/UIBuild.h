#pragma once
// Shorthands for building screens from code:
//   auto& root = ui::createCanvas("HUD", 10);
//   auto& panel = ui::createChild(root, "Panel");
//   panel.add<ui::Image>(ui::Color::hex("#2B2140")).rect().stretch().inset(24);
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/GameObject.h"

namespace engine::ui {

// A root canvas that scales with the screen against a reference resolution.
GameObject& createCanvas(std::string name, int sortingOrder = 0, std::string sortingLayer = "Default",
                         glm::vec2 referenceResolution = {1080.f, 1920.f}, float matchWidthOrHeight = 0.5f);
// A child object with a rectangle (centred, 100 x 100 until placed).
GameObject& createChild(GameObject& parent, std::string name);

}  // namespace engine::ui
