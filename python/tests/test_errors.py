"""The program's errors are ValueError with its exact messages, the batch tool's for the same input."""
import os
import subprocess
import sys

import pytest

import modeshape

# Models the batch tool refuses, and what it says (its JSON line "error").
BAD_MODELS = [
    ([1, 1, 1], [1, 1, "abc"]),
    ([1, "x", 1], [1, 1, 1]),
    ([1, 1, 1], [1, 0, 1]),
    ([1, 1, 1], [1, 1, -5]),
    (["1", "1"], ["1", "0,5"]),
    ([1, 1, 0], [1, 1, 1]),
]


@pytest.mark.parametrize("mass,stiffness", BAD_MODELS)
def test_model_errors_are_the_batch_tools(batch, mass, stiffness):
    [want], _ = batch.jsonl([{"name": "m", "mass": mass, "stiffness": stiffness}])
    assert "error" in want
    with pytest.raises(ValueError) as error:
        modeshape.Building(mass, stiffness).analyze()
    assert str(error.value) == want["error"]


def test_a_bad_value_names_its_storey_and_column():
    with pytest.raises(ValueError, match=r"^storey 3, stiffness: 'abc' is not a valid floating point value$"):
        modeshape.Building([1, 1, 1], [1, 1, "abc"])
    with pytest.raises(ValueError, match=r"^storey 2, stiffness: The stiffness of storey 2 is 0; a storey "
                                         r"stiffness must be positive$"):
        modeshape.Building([1.0, 1.0], [1.0, 0.0])


@pytest.mark.parametrize("mass,stiffness,message", [
    ([1], [1], "A building has 2 to 20 storeys, not 1"),
    ([1] * 21, [1] * 21, "A building has 2 to 20 storeys, not 21"),
    ([1, 1], [1, 1, 1], "The building has 2 masses and 3 stiffnesses; every storey needs one of each"),
    (["1", "1"], [1, 1, 1], "The building has 2 masses and 3 stiffnesses; every storey needs one of each"),
])
def test_counts_are_checked(mass, stiffness, message):
    with pytest.raises(ValueError) as error:
        modeshape.Building(mass, stiffness)
    assert str(error.value) == message


def test_other_arguments_are_checked():
    with pytest.raises(ValueError, match="^'SI' is not a unit system; the systems are t-kN-m, kg-N-m, kip-in, "
                                         "kip-ft$"):
        modeshape.Building([1, 1], [1, 1], units="SI")
    with pytest.raises(ValueError, match=r"^The building has 2 storeys and 3 heights; give one a storey, or None$"):
        modeshape.Building([1, 1], [1, 1], height=[3, 3, 3])
    with pytest.raises(TypeError, match="^storey 2, mass: a number or a text, not NoneType$"):
        modeshape.Building([1, None], [1, 1])
    with pytest.raises(ValueError, match="^jobs must be at least 1, not 0$"):
        modeshape.analyze_many([], jobs=0)


@pytest.mark.parametrize("options", [
    ["--spectrum", "gb50011:alpha_max=0.08"],
    ["--spectrum", "nonsense"],
    ["--spectrum", "gb50011:alpha_max=0.08,tg=0.35", "--combination", "abs"],
    ["--spectrum", "gb50011:alpha_max=0.08,tg=0.35", "--damping", "1.5"],
])
def test_spectrum_errors_are_the_batch_tools(batch, source, options):
    model = os.path.join(source, "docs", "examples", "two-storey.dat")
    out = batch.run("--json", *options, "-o", "-", model)
    assert out.returncode == 2
    message = out.stderr.splitlines()[0].removeprefix("modeshape-batch: ")
    keywords = {"spectrum": options[1]}
    if "--combination" in options:
        keywords["combination"] = options[3]
    if "--damping" in options:
        keywords["damping"] = float(options[3])
    with pytest.raises(ValueError) as error:
        modeshape.Building.read(model).analyze(**keywords)
    assert str(error.value) == message


def test_a_damping_the_spectrum_contradicts_is_named_as_a_keyword():
    building = modeshape.Building([1, 1], [1000, 1000])
    with pytest.raises(ValueError, match="^damping 0.03 is not the damping that spectrum names; give it once$"):
        building.analyze(spectrum="gb50011:alpha_max=0.08,tg=0.35,damping=0.05", damping=0.03)
    same = building.analyze(spectrum="gb50011:alpha_max=0.08,tg=0.35,damping=0.03", damping=0.03)
    assert same.spectrum.damping == 0.03


def test_a_failing_building_in_analyze_many_raises_in_its_place_and_the_rest_follow():
    soft = modeshape.Building([1000, 1000], [1, 1])  # periods far beyond the 6 s of GB 50011
    stiff = modeshape.Building([1, 1], [1000, 1000])
    results = modeshape.analyze_many([stiff, soft, stiff], jobs=2, spectrum="gb50011:alpha_max=0.08,tg=0.35")
    assert next(results).storeys == 2
    with pytest.raises(ValueError, match="^Mode 1 has a period of"):
        next(results)
    assert next(results).storeys == 2
    with pytest.raises(StopIteration):
        next(results)


def test_what_is_not_a_building_ends_analyze_many_after_the_results_before_it():
    def buildings():
        yield modeshape.Building([1, 1], [1, 1])
        yield "a building"

    results = modeshape.analyze_many(buildings(), jobs=2)
    assert next(results).storeys == 2
    with pytest.raises(TypeError, match="^analyze_many takes modeshape.Building objects, not str$"):
        next(results)


def test_an_iterator_dropped_early_stops_its_threads():
    buildings = (modeshape.Building([1, 1], [1, 1]) for _ in range(100000))
    results = modeshape.analyze_many(buildings, jobs=4)
    next(results)
    del results  # joins the runner; a hang here fails by the test's timeout


def test_a_bad_building_file_is_the_cores_error(work):
    path = os.path.join(work, "misspelt.json")
    with open(path, "w") as f:
        f.write('{"format": "modeshape-building", "version": 1, "mass": [1, 2], "stiffness": [1, 1], "masss": 2}')
    with pytest.raises(ValueError, match='^The building file ".*misspelt.json" cannot be read: it has a member '
                                         '"masss" that a building file does not have'):
        modeshape.Building.read(path)
    with pytest.raises(ValueError, match="^Cannot open file"):
        modeshape.Building.read(os.path.join(work, "none.json"))


def test_a_script_that_leaves_an_iteration_unfinished_exits_cleanly():
    script = """
import modeshape
buildings = (modeshape.Building([1, 1], [1, 1]) for _ in range(10**6))
results = modeshape.analyze_many(buildings, jobs=4)
for _ in range(100):
    next(results)
print("leaving")
"""
    for _ in range(5):  # the runner is caught at a different point each time
        out = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=60)
        assert (out.returncode, out.stdout, out.stderr) == (0, "leaving\n", "")


def test_a_closed_iteration_ends():
    results = modeshape.analyze_many((modeshape.Building([1, 1], [1, 1]) for _ in range(10**6)), jobs=2)
    next(results)
    results.close()
    with pytest.raises(StopIteration):
        next(results)
