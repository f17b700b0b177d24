#pragma once
// A clean engine world per test, on the manual clock.
#include <gtest/gtest.h>

#include "runtime/Application.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::ResetAll(); }
  void TearDown() override { rt::ResetAll(); }
  static void Frame(double dt = 1.0 / 60.0) { rt::Application::Step(dt); }
  static void Frames(int n, double dt = 1.0 / 60.0) { rt::Application::StepFrames(n, dt); }
};
