"""python -m tessaly_batch: the tessaly command line."""
import sys

from .cli import main

sys.exit(main())
