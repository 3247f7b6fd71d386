#!/usr/bin/env bash
# Placeholder until the fuzz target exists.
exit 0
