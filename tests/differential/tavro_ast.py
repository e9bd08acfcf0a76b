"""Syntax nodes of the generated programs: each renders its Tavro text and runs in the interpreter.

Only the part of the language that both targets must agree on is modelled. Evaluation is left to
right, exactly once per written expression, as a user of Tavro would expect. Whenever a program
reaches a value on which the targets legitimately differ (a documented difference or something
outside the language's promises), the interpreter raises `Reject` and the generator tries again.
"""

import math
import re


class Reject(Exception):
    """The program touches a documented target difference; generate another one."""


class TavroError(Exception):
    """A run-time error of the Tavro program (caught by try/catch)."""


class BreakSignal(Exception):
    pass


class ContinueSignal(Exception):
    pass


class ReturnSignal(Exception):
    def __init__(self, value):
        super().__init__()
        self.value = value


class NegZero(int):
    """An int zero that JavaScript holds as -0 (it came from a negative operand)."""


NEG_ZERO = NegZero(0)
INT_LIMIT = 2 ** 50
SIZE_LIMIT = 2000  # longest text or list a program may build (keeps doubling loops small)


def sized(v):
    if isinstance(v, (str, list)) and len(v) > SIZE_LIMIT:
        raise Reject("text or list too long")
    return v


# ---------------------------------------------------------------------------------------------
# Values


class Instance:
    def __init__(self, cls):
        self.cls = cls
        self.fields = {}


def is_int(v):
    return isinstance(v, int) and not isinstance(v, bool)


def js_shadow(v):
    """The number JavaScript holds for an int or float value."""
    if isinstance(v, NegZero):
        return -0.0
    return float(v)


def int_result(value, js_value):
    if abs(value) > INT_LIMIT:
        raise Reject("int too large")
    if value == 0 and math.copysign(1.0, js_value) < 0:
        return NEG_ZERO
    return value


def check_float(v):
    if math.isnan(v) or math.isinf(v):
        raise Reject("float not finite")
    return v


def js_number_text(x):
    """JavaScript's Number#toString for a finite double."""
    if x == 0:
        return "0"
    sign = "-" if x < 0 else ""
    text = repr(abs(x))
    mantissa, _, exponent = text.partition("e")
    exp = int(exponent) if exponent else 0
    point = mantissa.find(".")
    if point < 0:
        point = len(mantissa)
    digits = mantissa.replace(".", "")
    n = point + exp
    while len(digits) > 1 and digits[0] == "0":
        digits = digits[1:]
        n -= 1
    digits = digits.rstrip("0") or "0"
    k = len(digits)
    if k <= n <= 21:
        body = digits + "0" * (n - k)
    elif 0 < n <= 21:
        body = digits[:n] + "." + digits[n:]
    elif -6 < n <= 0:
        body = "0." + "0" * (-n) + digits
    else:
        e = n - 1
        body = digits[0] + ("." + digits[1:] if k > 1 else "") + "e" + ("+" if e >= 0 else "-") + str(abs(e))
    return sign + body


def to_text(v, target):
    """The text `str(v)` gives (and string concatenation uses) on a target."""
    if isinstance(v, bool):
        if target == "py":
            return "True" if v else "False"
        return "true" if v else "false"
    if is_int(v):
        return str(int(v))
    if isinstance(v, float):
        check_float(v)
        if v == 0 and math.copysign(1.0, v) < 0:
            raise Reject("float -0.0")
        return repr(v) if target == "py" else js_number_text(v)
    if isinstance(v, str):
        return v
    raise Reject("text of a container, null or instance")


def type_name(v, target):
    if v is None:
        return "null"
    if isinstance(v, bool):
        return "bool"
    if is_int(v):
        return "int"
    if isinstance(v, float):
        if target == "js" and v == int(v):
            return "int"
        return "float"
    if isinstance(v, str):
        return "string"
    if isinstance(v, list):
        return "list"
    if isinstance(v, dict):
        return "dict"
    if isinstance(v, Instance):
        return v.cls.name if target == "py" else "dict"
    raise Reject("type_of of something else")


def quote(text):
    out = ['"']
    for ch in text:
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\n":
            out.append("\\n")
        elif ch == "\t":
            out.append("\\t")
        else:
            out.append(ch)
    out.append('"')
    return "".join(out)


# ---------------------------------------------------------------------------------------------
# Environment


class Env:
    def __init__(self, parent=None, this=None):
        self.parent = parent
        self.vars = {}
        self.this = this

    def find(self, name):
        env = self
        while env is not None:
            if name in env.vars:
                return env
            if env.this is not None and field_owner(env.this, name):
                return env.this
            env = env.parent
        raise AssertionError("generator produced an undeclared name: " + name)

    def get(self, name):
        holder = self.find(name)
        if isinstance(holder, Instance):
            return holder.fields[name]
        return holder.vars[name]

    def set(self, name, value):
        holder = self.find(name)
        if isinstance(holder, Instance):
            holder.fields[name] = value
        else:
            holder.vars[name] = value

    def declare(self, name, value):
        self.vars[name] = value


def field_owner(instance, name):
    return name in instance.fields


# ---------------------------------------------------------------------------------------------
# Expressions


class Expr:
    def src(self):
        raise NotImplementedError

    def ev(self, it, env):
        raise NotImplementedError


class Lit(Expr):
    def __init__(self, value):
        self.value = value

    def src(self):
        v = self.value
        if v is None:
            return "null"
        if v is True:
            return "true"
        if v is False:
            return "false"
        if is_int(v):
            return str(v) if v >= 0 else "-" + str(-v)
        if isinstance(v, float):
            return repr(v) if v >= 0 else "-" + repr(-v)
        return quote(v)

    def ev(self, it, env):
        return self.value


class Raw(Expr):
    """Text written as is, with a fixed value (used for very long literals)."""

    def __init__(self, text, value):
        self.text = text
        self.value = value

    def src(self):
        return self.text

    def ev(self, it, env):
        return self.value


class Name(Expr):
    def __init__(self, name):
        self.name = name

    def src(self):
        return self.name

    def ev(self, it, env):
        return env.get(self.name)


class This(Expr):
    def src(self):
        return "this"

    def ev(self, it, env):
        e = env
        while e is not None:
            if e.this is not None:
                return e.this
            e = e.parent
        raise AssertionError("this outside a class")


class Paren(Expr):
    def __init__(self, inner):
        self.inner = inner

    def src(self):
        return "(" + self.inner.src() + ")"

    def ev(self, it, env):
        return self.inner.ev(it, env)


def arith(op, a, b):
    if isinstance(a, list) or isinstance(b, list):
        # Only through values of type any: two lists join into one.
        if op != "+" or not (isinstance(a, list) and isinstance(b, list)):
            raise Reject("arithmetic on a list")
        return sized(a + b)
    if a is None or b is None or isinstance(a, (dict, Instance)) or isinstance(b, (dict, Instance)):
        raise Reject("arithmetic on a value that has none")
    if isinstance(a, str) or isinstance(b, str):
        if op != "+":
            raise AssertionError("string arithmetic " + op)
        return ("str", a, b)
    if isinstance(a, bool) or isinstance(b, bool):
        raise AssertionError("bool arithmetic")
    if isinstance(a, float) or isinstance(b, float):
        x, y = float(a), float(b)
        if op == "+":
            return check_float(x + y)
        if op == "-":
            return check_float(x - y)
        if op == "*":
            return check_float(x * y)
        raise Reject("float " + op)
    ja, jb = js_shadow(a), js_shadow(b)
    if op == "+":
        return int_result(int(a) + int(b), ja + jb)
    if op == "-":
        return int_result(int(a) - int(b), ja - jb)
    if op == "*":
        return int_result(int(a) * int(b), ja * jb)
    if op == "%":
        if a < 0 or b <= 0:
            raise Reject("% with a negative operand or zero")
        return int_result(int(a) % int(b), math.fmod(ja, jb))
    if op == "/":
        raise Reject("division")
    raise AssertionError(op)


class Bin(Expr):
    def __init__(self, op, left, right):
        self.op, self.left, self.right = op, left, right

    def src(self):
        return "(" + self.left.src() + " " + self.op + " " + self.right.src() + ")"

    def ev(self, it, env):
        op = self.op
        a = self.left.ev(it, env)
        if op in ("and", "&&"):
            return bool(a) and bool(self.right.ev(it, env))
        if op in ("or", "||"):
            return bool(a) or bool(self.right.ev(it, env))
        if op == "??":
            return a if a is not None else self.right.ev(it, env)
        b = self.right.ev(it, env)
        return binary(it, op, a, b)


def binary(it, op, a, b):
    if op in ("==", "!="):
        same = compare_eq(a, b)
        return same if op == "==" else not same
    if op in ("<", "<=", ">", ">="):
        if type(a) is not type(b) and not (is_num(a) and is_num(b)):
            raise Reject("ordering of mixed types")
        if isinstance(a, (list, dict, Instance)) or a is None or isinstance(a, bool):
            raise Reject("ordering of non-scalars")
        if isinstance(a, str) and (astral(a) or astral(b)):
            raise Reject("order of text beyond U+FFFF (code points against UTF-16 units)")
        return {"<": a < b, "<=": a <= b, ">": a > b, ">=": a >= b}[op]
    r = arith(op, a, b)
    if isinstance(r, list):
        return r
    if isinstance(r, tuple):
        return sized(to_text(a, it.target) + to_text(b, it.target))
    return r


def is_num(v):
    return (is_int(v) or isinstance(v, float)) and not isinstance(v, bool)


def compare_eq(a, b):
    if is_num(a) and is_num(b):
        return a == b
    if a is None or b is None:
        return a is b
    if type(a) is not type(b):
        raise Reject("equality of mixed types")
    if isinstance(a, list):
        return len(a) == len(b) and all(compare_eq(x, y) for x, y in zip(a, b))
    if isinstance(a, dict):
        return a.keys() == b.keys() and all(compare_eq(a[k], b[k]) for k in a)
    if isinstance(a, Instance):
        return a is b
    return a == b


class Unary(Expr):
    def __init__(self, op, operand):
        self.op, self.operand = op, operand

    def src(self):
        if self.op == "-":
            inner = self.operand.src()
            return "(- " + inner + ")" if inner.startswith("-") else "(-" + inner + ")"
        return "(" + self.op + " " + self.operand.src() + ")" if self.op == "not" else "(!" + self.operand.src() + ")"

    def ev(self, it, env):
        v = self.operand.ev(it, env)
        if self.op == "-":
            if isinstance(v, float):
                return -v
            return int_result(-int(v), -js_shadow(v))
        return not v


class Ternary(Expr):
    def __init__(self, cond, then, other):
        self.cond, self.then, self.other = cond, then, other

    def src(self):
        return "(" + self.cond.src() + " ? " + self.then.src() + " : " + self.other.src() + ")"

    def ev(self, it, env):
        if self.cond.ev(it, env):
            return self.then.ev(it, env)
        return self.other.ev(it, env)


class ListLit(Expr):
    def __init__(self, items):
        self.items = items

    def src(self):
        return "[" + ", ".join(i.src() for i in self.items) + "]"

    def ev(self, it, env):
        return sized([i.ev(it, env) for i in self.items])


class DictLit(Expr):
    def __init__(self, entries):
        self.entries = entries

    def src(self):
        return "{" + ", ".join(k.src() + ": " + v.src() for k, v in self.entries) + "}"

    def ev(self, it, env):
        out = {}
        for k, v in self.entries:
            key = k.ev(it, env)
            out[key] = v.ev(it, env)
        return out


class Interp(Expr):
    """A string literal with ${...} parts; the parts must not contain quotes or braces."""

    def __init__(self, parts):
        self.parts = parts

    def src(self):
        out = []
        for p in self.parts:
            if isinstance(p, str):
                out.append(quote(p)[1:-1])
            else:
                out.append("${" + p.src() + "}")
        return '"' + "".join(out) + '"'

    def ev(self, it, env):
        out = []
        for p in self.parts:
            out.append(p if isinstance(p, str) else to_text(p.ev(it, env), it.target))
        return sized("".join(out))


class Index(Expr):
    def __init__(self, obj, index):
        self.obj, self.index = obj, index

    def src(self):
        return self.obj.src() + "[" + self.index.src() + "]"

    def ev(self, it, env):
        o = self.obj.ev(it, env)
        i = self.index.ev(it, env)
        if isinstance(o, list):
            if not (0 <= i < len(o)):
                raise Reject("list index out of range")
            return o[i]
        if isinstance(o, dict):
            if i not in o:
                raise Reject("missing dictionary key")
            return o[i]
        raise Reject("index of " + type(o).__name__)


class Member(Expr):
    def __init__(self, obj, name):
        self.obj, self.name = obj, name

    def src(self):
        return self.obj.src() + "." + self.name

    def ev(self, it, env):
        o = self.obj.ev(it, env)
        if not isinstance(o, Instance):
            raise Reject("member of a non-instance")
        return o.fields[self.name]


class Call(Expr):
    """A call by bare name: a program function, a class construction, a built-in function, or
    (inside a class) a method of the current class."""

    def __init__(self, name, args):
        self.name, self.args = name, args

    def src(self):
        return self.name + "(" + ", ".join(a.src() for a in self.args) + ")"

    def ev(self, it, env):
        name = self.name
        if name in it.functions:
            args = [a.ev(it, env) for a in self.args]
            return it.call_function(it.functions[name], args)
        if name in it.classes:
            args = [a.ev(it, env) for a in self.args]
            return it.construct(it.classes[name], args)
        if name in BUILTIN_FUNCTIONS:
            args = [a.ev(it, env) for a in self.args]
            return BUILTIN_FUNCTIONS[name](it, *args)
        this = This().ev(it, env)
        args = [a.ev(it, env) for a in self.args]
        return it.call_method(this, name, args)


class MCall(Expr):
    def __init__(self, obj, name, args):
        self.obj, self.name, self.args = obj, name, args

    def src(self):
        return self.obj.src() + "." + self.name + "(" + ", ".join(a.src() for a in self.args) + ")"

    def ev(self, it, env):
        o = self.obj.ev(it, env)
        args = [a.ev(it, env) for a in self.args]
        if o is None:
            raise TavroError("method call on null")
        if isinstance(o, Instance):
            return it.call_method(o, self.name, args)
        result = builtin_method(it, o, self.name, args)
        sized(o)
        return sized(result)


# ---------------------------------------------------------------------------------------------
# Built-in functions and methods (only the forms whose results agree on both targets)


def _len(it, v):
    if isinstance(v, str):
        if any(ord(c) > 0xFFFF for c in v):
            raise Reject("length of astral text")
        return len(v)
    if isinstance(v, (list, dict)):
        return len(v)
    raise Reject("len of " + type(v).__name__)


def _abs(it, v):
    if isinstance(v, float):
        return abs(v)
    return int_result(abs(int(v)), abs(js_shadow(v)))


def _minmax(pick):
    def f(it, a, b):
        if isinstance(a, float) or isinstance(b, float):
            raise Reject("min/max of floats")
        if a == b == 0:
            na, nb = isinstance(a, NegZero), isinstance(b, NegZero)
            neg = (na or nb) if pick is min else (na and nb)
            return NEG_ZERO if neg else 0
        # The chosen operand itself, so that a -0 stays -0.
        return a if pick(int(a), int(b)) == a else b
    return f


def _pow(it, a, b):
    if not (is_int(a) and is_int(b)) or b < 0 or b > 12 or a == 0:
        raise Reject("pow outside small ints")
    return int_result(int(a) ** int(b), js_shadow(a) ** b)


def _int(it, v):
    if isinstance(v, str):
        s = v.strip()
        if not s.isdigit() or not s.isascii():
            raise Reject("int of a non-digit text")
        return int(s)
    if isinstance(v, float):
        r = int(v)
        return NEG_ZERO if r == 0 and (v < 0 or math.copysign(1.0, v) < 0) else r
    if is_int(v):
        return v
    raise Reject("int of " + type(v).__name__)


def _round(it, v):
    if is_int(v):
        return v
    if v - math.floor(v) == 0.5:
        raise Reject("round of a half")
    r = round(v)
    return NEG_ZERO if r == 0 and v < 0 else int_result(r, float(r))


def _floor(it, v):
    if is_int(v):
        return v
    r = math.floor(v)
    return NEG_ZERO if r == 0 and math.copysign(1.0, v) < 0 and v == 0 else int_result(r, float(r))


def _ceil(it, v):
    if is_int(v):
        return v
    r = math.ceil(v)
    return NEG_ZERO if r == 0 and v < 0 else int_result(r, float(r))


BUILTIN_FUNCTIONS = {
    "len": _len,
    "str": lambda it, v: to_text(v, it.target),
    "abs": _abs,
    "min": _minmax(min),
    "max": _minmax(max),
    "pow": _pow,
    "int": _int,
    "round": _round,
    "floor": _floor,
    "ceil": _ceil,
    "type_of": lambda it, v: type_name(v, it.target),
    "random": lambda it, a, b: a if a == b else _reject("random between different bounds"),
}


def _reject(why):
    raise Reject(why)


# Characters whose case mappings both targets take from the same Unicode data (full mappings,
# final sigma included), besides ASCII.
CASE_SAFE = set("éÉèÈüÜïÏñÑçÇßﬁǆǅǄσςΣαΑβΒ𐐨𐐀日本😀🙂")


def _plain_text(s):
    if not all(c.isascii() or c in CASE_SAFE for c in s):
        raise Reject("case mapping of other non-ASCII text")
    return s


def astral(s):
    return any(ord(c) > 0xFFFF for c in s)


def string_method(it, s, name, a):
    if name == "upper":
        return _plain_text(s).upper()
    if name == "lower":
        return _plain_text(s).lower()
    if name == "trim":
        return s.strip(" \t\n")
    if name == "ltrim":
        return s.lstrip(" \t\n")
    if name == "rtrim":
        return s.rstrip(" \t\n")
    if name == "capitalize":
        # The first character as `upper` gives it, the rest as `lower` does.
        return _plain_text(s)[:1].upper() + s[1:].lower()
    if name == "title":
        if not s.isascii() or not all(c.isalpha() or c == " " for c in s):
            raise Reject("title of text with non-letters")
        return s.title()
    if name in ("contains", "starts_with", "ends_with", "count", "indexOf", "split"):
        sub = a[0]
        if name == "contains":
            return sub in s
        if name == "starts_with":
            return s.startswith(sub)
        if name == "ends_with":
            return s.endswith(sub)
        if sub == "":
            raise Reject("empty needle")
        if name == "count":
            return s.count(sub)
        if name == "indexOf":
            if astral(s):
                raise Reject("position in text beyond U+FFFF (UTF-16 units in JavaScript)")
            return s.find(sub)
        return s.split(sub)
    if name == "join":
        return s.join(a[0])
    if name == "replace":
        if a[0] == "":
            raise Reject("replace of the empty text")
        return s.replace(a[0], a[1])
    if name == "repeat":
        if a[0] < 0:
            raise Reject("negative repeat")
        return s * a[0]
    if name == "substring":
        if astral(s):
            raise Reject("substring of text beyond U+FFFF (UTF-16 units in JavaScript)")
        for x in a:
            if x < 0:
                raise Reject("negative substring bound")
        return s[a[0]:] if len(a) == 1 else s[a[0]:a[1]]
    if name in ("pad_left", "pad_right"):
        fill = a[1] if len(a) > 1 else " "
        if len(fill) != 1:
            raise Reject("pad fill not one character")
        return s.rjust(a[0], fill) if name == "pad_left" else s.ljust(a[0], fill)
    if name == "to_int":
        return _int(it, s)
    if name in ("is_alpha", "is_alnum", "is_numeric"):
        if not s.isascii():
            raise Reject("character class test of non-ASCII text")
        result = {"is_alpha": s.isalpha, "is_alnum": s.isalnum, "is_numeric": s.isdigit}[name]()
        if name == "is_numeric" and result != bool(re.fullmatch(r"[-+]?[0-9]+(\.[0-9]+)?", s.strip())):
            raise Reject("is_numeric of a sign, point or padding")
        return result
    raise AssertionError("string method " + name)


def list_method(it, xs, name, a):
    if name == "append":
        xs.append(a[0])
        return None
    if name == "pop":
        if not xs:
            raise Reject("pop of an empty list")
        return xs.pop()
    if name == "contains":
        return any(compare_eq(x, a[0]) for x in xs)
    if name == "indexOf":
        for i, x in enumerate(xs):
            if compare_eq(x, a[0]):
                return i
        return -1
    if name == "copy":
        return list(xs)
    if name in ("first", "last"):
        if not xs:
            raise Reject("first/last of an empty list")
        return xs[0] if name == "first" else xs[-1]
    if name == "clear":
        xs.clear()
        return None
    if name == "is_empty":
        return len(xs) == 0
    if name == "insert":
        if not (0 <= a[0] <= len(xs)):
            raise Reject("insert out of range")
        xs.insert(a[0], a[1])
        return None
    if name == "remove":
        for i, x in enumerate(xs):
            if compare_eq(x, a[0]):
                del xs[i]
                break
        return None
    if name == "removeAt":
        if not (0 <= a[0] < len(xs)):
            raise Reject("removeAt out of range")
        return xs.pop(a[0])
    if name == "extend":
        xs.extend(list(a[0]))
        return None
    if name == "sort":
        if not all(isinstance(x, str) and not astral(x) for x in xs):
            raise Reject("sort of non-text, or of text beyond U+FFFF")
        xs.sort()
        return xs
    if name == "reverse":
        xs.reverse()
        return xs
    if name == "slice":
        for x in a:
            if x < 0:
                raise Reject("negative slice bound")
        return xs[a[0]:] if len(a) == 1 else xs[a[0]:a[1]]
    raise AssertionError("list method " + name)


def dict_method(it, d, name, a):
    if name == "keys":
        return list(d.keys())
    if name == "values":
        return list(d.values())
    if name == "contains_key":
        return a[0] in d
    if name == "get":
        if len(a) == 1:
            return d.get(a[0])  # None here, undefined there: both absent for ??
        return d.get(a[0], a[1])
    if name == "size":
        return len(d)
    if name == "clear":
        d.clear()
        return None
    if name == "items":
        return [[k, v] for k, v in d.items()]
    if name == "is_empty":
        return len(d) == 0
    if name == "remove":
        d.pop(a[0], None)
        return None
    if name == "merge":
        out = dict(d)
        out.update(a[0])
        return out
    if name == "put":
        d[a[0]] = a[1]
        return None
    raise AssertionError("dict method " + name)


def builtin_method(it, obj, name, args):
    if isinstance(obj, str):
        return string_method(it, obj, name, args)
    if isinstance(obj, list):
        return list_method(it, obj, name, args)
    if isinstance(obj, dict):
        return dict_method(it, obj, name, args)
    raise Reject("method on " + type(obj).__name__)


# ---------------------------------------------------------------------------------------------
# Statements


class Stmt:
    def lines(self, ind):
        raise NotImplementedError

    def run(self, it, env):
        raise NotImplementedError


def pad(ind):
    return "    " * ind


def block_lines(stmts, ind):
    out = []
    for s in stmts:
        out.extend(s.lines(ind))
    return out


def run_block(it, stmts, env):
    for s in stmts:
        it.tick()
        s.run(it, env)


class Let(Stmt):
    def __init__(self, name, value, type_text=None, const=False):
        self.name, self.value, self.type_text, self.const = name, value, type_text, const

    def lines(self, ind):
        kw = "const" if self.const else "let"
        t = ": " + self.type_text if self.type_text else ""
        return [pad(ind) + kw + " " + self.name + t + " = " + self.value.src() + ";"]

    def run(self, it, env):
        env.declare(self.name, self.value.ev(it, env))


def target_text(target):
    return target.src()


def store(it, env, target, value):
    if isinstance(target, Name):
        env.set(target.name, value)
    elif isinstance(target, Member):
        obj = target.obj.ev(it, env)
        if obj is None:
            raise TavroError("field of null")
        obj.fields[target.name] = value
    elif isinstance(target, Index):
        obj = target.obj.ev(it, env)
        idx = target.index.ev(it, env)
        if isinstance(obj, list):
            if not (0 <= idx < len(obj)):
                raise Reject("list store out of range")
        obj[idx] = value
    else:
        raise AssertionError("bad target")


class Assign(Stmt):
    def __init__(self, target, value):
        self.target, self.value = target, value

    def lines(self, ind):
        return [pad(ind) + self.target.src() + " = " + self.value.src() + ";"]

    def run(self, it, env):
        value = self.value.ev(it, env)
        store(it, env, self.target, value)


class AugAssign(Stmt):
    """`target op= value`, or `target++` / `target--` when value is None."""

    def __init__(self, target, op, value=None):
        self.target, self.op, self.value = target, op, value

    def lines(self, ind):
        if self.value is None:
            return [pad(ind) + self.target.src() + self.op * 2 + ";"]
        return [pad(ind) + self.target.src() + " " + self.op + "= " + self.value.src() + ";"]

    def run(self, it, env):
        old = self.target.ev(it, env)
        value = Lit(1).ev(it, env) if self.value is None else self.value.ev(it, env)
        store(it, env, self.target, binary(it, self.op, old, value))


class Print(Stmt):
    def __init__(self, value):
        self.value = value

    def lines(self, ind):
        return [pad(ind) + "print(" + self.value.src() + ");"]

    def run(self, it, env):
        v = self.value.ev(it, env)
        if isinstance(v, NegZero) and not it.allow_neg_zero:
            raise Reject("printing -0")
        if isinstance(v, bool) and not it.allow_bool_print:
            raise Reject("printing a bool")
        if isinstance(v, float) and not it.allow_float_print:
            raise Reject("printing a float")
        it.out.append(to_text(v, it.target))


class ExprStmt(Stmt):
    def __init__(self, expr):
        self.expr = expr

    def lines(self, ind):
        return [pad(ind) + self.expr.src() + ";"]

    def run(self, it, env):
        self.expr.ev(it, env)


class If(Stmt):
    def __init__(self, cond, then, elifs=(), other=None):
        self.cond, self.then, self.elifs, self.other = cond, then, list(elifs), other

    def lines(self, ind):
        out = [pad(ind) + "if (" + self.cond.src() + ") {"]
        out += block_lines(self.then, ind + 1)
        for c, b in self.elifs:
            out.append(pad(ind) + "} else if (" + c.src() + ") {")
            out += block_lines(b, ind + 1)
        if self.other is not None:
            out.append(pad(ind) + "} else {")
            out += block_lines(self.other, ind + 1)
        out.append(pad(ind) + "}")
        return out

    def run(self, it, env):
        if self.cond.ev(it, env):
            run_block(it, self.then, Env(env))
            return
        for c, b in self.elifs:
            if c.ev(it, env):
                run_block(it, b, Env(env))
                return
        if self.other is not None:
            run_block(it, self.other, Env(env))


class While(Stmt):
    def __init__(self, cond, body):
        self.cond, self.body = cond, body

    def lines(self, ind):
        return [pad(ind) + "while (" + self.cond.src() + ") {"] + block_lines(self.body, ind + 1) + [pad(ind) + "}"]

    def run(self, it, env):
        while self.cond.ev(it, env):
            it.tick()
            try:
                run_block(it, self.body, Env(env))
            except BreakSignal:
                break
            except ContinueSignal:
                continue


class DoWhile(Stmt):
    def __init__(self, body, cond):
        self.body, self.cond = body, cond

    def lines(self, ind):
        return [pad(ind) + "do {"] + block_lines(self.body, ind + 1) + [pad(ind) + "} while (" + self.cond.src() + ");"]

    def run(self, it, env):
        while True:
            it.tick()
            try:
                run_block(it, self.body, Env(env))
            except BreakSignal:
                break
            except ContinueSignal:
                pass
            if not self.cond.ev(it, env):
                break


class For(Stmt):
    """C-style for; init is a statement or None, update a statement or None."""

    def __init__(self, init, cond, update, body):
        self.init, self.cond, self.update, self.body = init, cond, update, body

    def lines(self, ind):
        init = self.init.lines(0)[0].rstrip(";") if self.init else ""
        cond = self.cond.src() if self.cond else ""
        upd = self.update.lines(0)[0].rstrip(";") if self.update else ""
        return ([pad(ind) + "for (" + init + "; " + cond + "; " + upd + ") {"] + block_lines(self.body, ind + 1)
                + [pad(ind) + "}"])

    def run(self, it, env):
        loop = Env(env)
        if self.init:
            self.init.run(it, loop)
        while self.cond is None or self.cond.ev(it, loop):
            it.tick()
            try:
                run_block(it, self.body, Env(loop))
            except BreakSignal:
                break
            except ContinueSignal:
                pass
            if self.update:
                self.update.run(it, loop)


class ForIn(Stmt):
    def __init__(self, var, iterable, body):
        self.var, self.iterable, self.body = var, iterable, body

    def lines(self, ind):
        return ([pad(ind) + "for (" + self.var + " in " + self.iterable.src() + ") {"] + block_lines(self.body, ind + 1)
                + [pad(ind) + "}"])

    def run(self, it, env):
        coll = self.iterable.ev(it, env)
        # A list is iterated live on both targets; a dictionary's keys are a snapshot in
        # JavaScript while Python stops with an error when they change, so that is left out.
        items = list(coll.keys()) if isinstance(coll, dict) else coll
        for item in items:
            it.tick()
            loop = Env(env)
            loop.declare(self.var, item)
            try:
                run_block(it, self.body, loop)
            except BreakSignal:
                break
            except ContinueSignal:
                continue
            finally:
                if isinstance(coll, dict) and list(coll.keys()) != items:
                    raise Reject("dictionary keys changed inside for-in")


class Switch(Stmt):
    def __init__(self, value, cases, default=None):
        self.value, self.cases, self.default = value, cases, default

    def lines(self, ind):
        out = [pad(ind) + "switch (" + self.value.src() + ") {"]
        for v, body in self.cases:
            out.append(pad(ind + 1) + "case " + v.src() + ":")
            out += block_lines(body, ind + 2)
        if self.default is not None:
            out.append(pad(ind + 1) + "default:")
            out += block_lines(self.default, ind + 2)
        out.append(pad(ind) + "}")
        return out

    def run(self, it, env):
        v = self.value.ev(it, env)
        for cv, body in self.cases:
            if compare_eq(v, cv.ev(it, env)):
                run_block(it, body, Env(env))
                return
        if self.default is not None:
            run_block(it, self.default, Env(env))


class Try(Stmt):
    def __init__(self, body, var, catch, final=None):
        self.body, self.var, self.catch, self.final = body, var, catch, final

    def lines(self, ind):
        out = [pad(ind) + "try {"] + block_lines(self.body, ind + 1)
        out += [pad(ind) + "} catch (" + self.var + ") {"] + block_lines(self.catch, ind + 1)
        if self.final is not None:
            out += [pad(ind) + "} finally {"] + block_lines(self.final, ind + 1)
        out.append(pad(ind) + "}")
        return out

    def run(self, it, env):
        try:
            try:
                run_block(it, self.body, Env(env))
            except TavroError:
                catch_env = Env(env)
                catch_env.declare(self.var, "error")
                run_block(it, self.catch, catch_env)
        finally:
            if self.final is not None:
                run_block(it, self.final, Env(env))


class Break(Stmt):
    def lines(self, ind):
        return [pad(ind) + "break;"]

    def run(self, it, env):
        raise BreakSignal()


class Continue(Stmt):
    def lines(self, ind):
        return [pad(ind) + "continue;"]

    def run(self, it, env):
        raise ContinueSignal()


class Return(Stmt):
    def __init__(self, value=None):
        self.value = value

    def lines(self, ind):
        return [pad(ind) + ("return " + self.value.src() + ";" if self.value else "return;")]

    def run(self, it, env):
        raise ReturnSignal(self.value.ev(it, env) if self.value else None)


class Comment(Stmt):
    def __init__(self, text):
        self.text = text

    def lines(self, ind):
        return [pad(ind) + "// " + self.text]

    def run(self, it, env):
        pass


# ---------------------------------------------------------------------------------------------
# Declarations


class Func(Stmt):
    def __init__(self, name, params, ret, body):
        self.name, self.params, self.ret, self.body = name, params, ret, body

    def header(self, kw):
        ps = ", ".join(n + ": " + t for n, t in self.params)
        return kw + self.name + "(" + ps + ")" + (": " + self.ret if self.ret else "") + " {"

    def lines(self, ind):
        return [pad(ind) + self.header("func ")] + block_lines(self.body, ind + 1) + [pad(ind) + "}"]

    def run(self, it, env):
        pass  # registered before the program runs


class Field:
    def __init__(self, name, type_text, value=None, const=False):
        self.name, self.type_text, self.value, self.const = name, type_text, value, const

    def line(self):
        kw = "const" if self.const else "let"
        init = " = " + self.value.src() if self.value is not None else ""
        return kw + " " + self.name + ": " + self.type_text + init + ";"


class ClassDecl(Stmt):
    def __init__(self, name, base=None, fields=(), ctor=None, methods=()):
        self.name, self.base = name, base
        self.fields = list(fields)
        self.ctor = ctor  # (params, body) or None
        self.methods = list(methods)  # Func objects

    def lines(self, ind):
        out = [pad(ind) + "class " + self.name + (" extends " + self.base if self.base else "") + " {"]
        for f in self.fields:
            out.append(pad(ind + 1) + f.line())
        if self.ctor is not None:
            params, body = self.ctor
            ps = ", ".join(n + ": " + t for n, t in params)
            out.append(pad(ind + 1) + "constructor(" + ps + ") {")
            out += block_lines(body, ind + 2)
            out.append(pad(ind + 1) + "}")
        for m in self.methods:
            out += m.lines(ind + 1)
        out.append(pad(ind) + "}")
        return out

    def run(self, it, env):
        pass


# ---------------------------------------------------------------------------------------------
# The interpreter


class Interpreter:
    def __init__(self, target, allow_neg_zero=False, allow_bool_print=False, allow_float_print=False,
                 step_limit=200000):
        self.target = target
        self.out = []
        self.functions = {}
        self.classes = {}
        self.steps = 0
        self.step_limit = step_limit
        self.depth = 0
        self.allow_neg_zero = allow_neg_zero
        self.allow_bool_print = allow_bool_print
        self.allow_float_print = allow_float_print
        self.globals = Env()

    def tick(self):
        self.steps += 1
        if self.steps > self.step_limit:
            raise Reject("too many steps")

    def run_program(self, stmts):
        for s in stmts:
            if isinstance(s, Func):
                self.functions[s.name] = s
            elif isinstance(s, ClassDecl):
                self.classes[s.name] = s
        for s in stmts:
            if not isinstance(s, (Func, ClassDecl)):
                self.tick()
                s.run(self, self.globals)
        if "main" in self.functions:
            self.call_function(self.functions["main"], [])
        return self.out

    def _enter(self):
        self.depth += 1
        if self.depth > 60:
            raise Reject("recursion too deep")

    def call_function(self, fn, args):
        self._enter()
        env = Env(self.globals)
        for (name, _), value in zip(fn.params, args):
            env.declare(name, value)
        try:
            run_block(self, fn.body, env)
            result = None
        except ReturnSignal as r:
            result = r.value
        finally:
            self.depth -= 1
        return result

    def chain(self, cls):
        out = []
        while cls is not None:
            out.append(cls)
            cls = self.classes.get(cls.base) if cls.base else None
        return out

    def construct(self, cls, args):
        self._enter()
        try:
            inst = Instance(cls)
            for c in self.chain(cls):
                for f in c.fields:
                    inst.fields[f.name] = None
            self._init_part(inst, cls, args)
            return inst
        finally:
            self.depth -= 1

    def _init_part(self, inst, cls, args):
        """The part of `cls` in a new instance: the base's part first (with the arguments when
        `cls` has no constructor of its own), then the field initialisers, then the constructor."""
        base = self.classes.get(cls.base) if cls.base else None
        if base is not None:
            self._init_part(inst, base, [] if cls.ctor is not None else args)
        for f in cls.fields:
            if f.value is not None:
                inst.fields[f.name] = f.value.ev(self, Env(self.globals, this=inst))
        if cls.ctor is not None:
            params, body = cls.ctor
            env = Env(Env(self.globals, this=inst))
            for (name, _), value in zip(params, args):
                env.declare(name, value)
            try:
                run_block(self, body, env)
            except ReturnSignal:
                pass

    def find_method(self, cls, name):
        for c in self.chain(cls):
            for m in reversed(c.methods):
                if m.name == name:
                    return m
        raise AssertionError("no method " + name)

    def call_method(self, inst, name, args):
        m = self.find_method(inst.cls, name)
        self._enter()
        env = Env(Env(self.globals, this=inst))
        for (pname, _), value in zip(m.params, args):
            env.declare(pname, value)
        try:
            run_block(self, m.body, env)
            result = None
        except ReturnSignal as r:
            result = r.value
        finally:
            self.depth -= 1
        return result


def program_text(stmts):
    return "\n".join(block_lines(stmts, 0)) + "\n"
