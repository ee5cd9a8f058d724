"""Pieces of the end-to-end harness: the dashboard program under Wine on Xvfb, driven from outside."""
